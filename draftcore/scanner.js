'use strict';
// Runs the platform's draft-screen scanner (pickscope), window probe
// (framespot) and library tool (pickscope-hashes) as child processes, with a
// time limit, and turns what they print into typed results. Every outcome the
// programs report, and every failure of theirs, is a result; the promise
// rejects only when the program cannot be found or started, the working
// folder or the hash library cannot be used, an option is not one, or the
// host aborts the call.
const fs = require('node:fs/promises');
const { constants: fileFlags, rmSync } = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { randomBytes } = require('node:crypto');
const { spawn } = require('node:child_process');
const { platformTag, programPath } = require('./locate');

const defaultTimeoutMs = 30000;
const defaultIntervalMs = 1000;
// The longest wait a timer takes; setTimeout fires at once for longer ones.
const longestTimerMs = 2 ** 31 - 1;
// The largest hash library copied: the most pickscope reads.
const maxLibraryBytes = 2 ** 30;
const copyChunkBytes = 2 ** 20;

// The window sizes pickscope's layout table has a row for, by width and then
// height (a test holds this list to the table, through `pickscope-scan --sizes`).
const layoutSizes = ['1366x768', '1536x864', '1600x900', '1600x1024', '1680x1050', '1834x786', '1920x1080',
  '1920x1200', '1920x1440', '2560x1080', '2560x1440', '3840x1080', '3840x2160', '5120x1440'];

// OPTIONS as given, {} when left out or null; anything else is refused.
function optionsOf(options, caller) {
  if (options === undefined || options === null) return {};
  if (typeof options !== 'object') throw new TypeError(`${caller} takes its options as an object, not ${typeof options}`);
  return options;
}

// The time limit of OPTIONS in milliseconds; Infinity for none (a limit
// beyond the longest timer, almost 25 days, is none).
function timeLimit(options) {
  const ms = options.timeoutMs ?? defaultTimeoutMs;
  if (typeof ms !== 'number' || !(ms >= 0)) {
    throw new RangeError(`timeoutMs must be a number of milliseconds, 0 or more (Infinity for no limit): ${ms}`);
  }
  return ms > longestTimerMs ? Infinity : ms;
}

function abortSignal(options) {
  const { signal } = options;
  if (signal !== undefined && !(signal instanceof AbortSignal)) throw new TypeError('signal must be an AbortSignal');
  return signal;
}

// What Node.js's own calls reject with when their signal aborts them.
function abortError(signal) {
  return Object.assign(new Error('The operation was aborted', { cause: signal.reason }),
    { name: 'AbortError', code: 'ABORT_ERR' });
}

// What runs for the host now, and what its exit must end: the programs are
// killed and then the temporary folders and files made for them removed,
// synchronously, since an 'exit' listener can do nothing else.
const live = { programs: new Set(), paths: new Set() };
// The signals by which Node.js ends a process that has no listener for them.
// On Windows the system ends the process itself (Ctrl+C, a closed console),
// which a listener could only imitate with another exit status.
const endingSignals = process.platform === 'win32' ? [] : ['SIGINT', 'SIGTERM', 'SIGHUP'];

function endAll() {
  for (const child of live.programs) child.kill('SIGKILL');
  for (const where of live.paths) {
    try {
      rmSync(where, { recursive: true, force: true, maxRetries: 5 });
    } catch {
      // Left to the system's cleaning of temporary files.
    }
  }
  live.programs.clear();
  live.paths.clear();
}

// A listener takes away the signal's default, the end of the process. So,
// when the host has none of its own (ours comes first, so that the count
// still holds the host's once-listeners), ours ends what runs and raises the
// signal again without itself: the process ends by it as it would have.
// When the host listens, it decides, and ends what runs when it exits.
function endBySignal(signal) {
  if (process.listenerCount(signal) > 1) return;
  endAll();
  unhook();
  process.kill(process.pid, signal);
}

function hook() {
  process.on('exit', endAll);
  for (const signal of endingSignals) process.prependListener(signal, endBySignal);
}

function unhook() {
  process.off('exit', endAll);
  for (const signal of endingSignals) process.off(signal, endBySignal);
}

// The listeners are there only while something runs.
const liveCount = () => live.programs.size + live.paths.size;
function hold(set, item) {
  if (liveCount() === 0) hook();
  set.add(item);
}
function release(set, item) {
  if (set.delete(item) && liveCount() === 0) unhook();
}

function programFor(name, options) {
  const file = options.executable || programPath(name);
  if (!file) throw new Error(`draftcore has no ${name} program for ${platformTag}`);
  return file;
}

// Runs FILE with ARGS in CWD; resolves to how it ended and what it printed.
// The program is killed when the time limit is reached (the result says it
// timed out) or when SIGNAL aborts (the promise rejects with an AbortError).
function run(file, args, { cwd, timeoutMs, signal }) {
  return new Promise((resolve, reject) => {
    if (signal?.aborted) {
      reject(abortError(signal));
      return;
    }
    const child = spawn(file, args, { cwd, stdio: ['ignore', 'pipe', 'pipe'], windowsHide: true });
    hold(live.programs, child);
    const stdout = [];
    const stderr = [];
    // Whether the kill for the time limit reached the program: one that ended
    // by itself just before is reaped with its own outcome.
    let killedForTime = false;
    // A limit beyond the longest timer (almost 25 days) is no limit.
    const timer = timeoutMs <= longestTimerMs ? setTimeout(() => {
      killedForTime = child.kill('SIGKILL');
    }, timeoutMs) : undefined;
    const abort = () => child.kill('SIGKILL');
    signal?.addEventListener('abort', abort, { once: true });
    const settled = () => {
      clearTimeout(timer);
      signal?.removeEventListener('abort', abort);
      release(live.programs, child);
    };
    child.stdout.on('data', (chunk) => stdout.push(chunk));
    child.stderr.on('data', (chunk) => stderr.push(chunk));
    child.on('error', (error) => {
      settled();
      reject(error);
    });
    child.on('close', (status, exitSignal) => {
      settled();
      if (signal?.aborted) {
        reject(abortError(signal));
        return;
      }
      resolve({
        status, signal: exitSignal,
        // Ended by our kill: a program that ended by itself keeps its status.
        timedOut: killedForTime && exitSignal === 'SIGKILL',
        output: Buffer.concat(stdout).toString('utf8'),
        diagnostic: Buffer.concat(stderr).toString('utf8').trim(),
      });
    });
  });
}

// The reason codes of a failed run, from the leading message text of the
// diagnostic (after the program's name) of a program that ended with its
// failure status.
const reasonsByMessage = [
  ['Failed to open file', 'libraryMissing'],
  ['Failed to read file', 'libraryInvalid'],
  ['Failed to deserialize', 'libraryInvalid'],
  ["couldn't re-hash", 'libraryInvalid'],
  ['Arrays have different lengths', 'libraryInvalid'],
  ['Failed to get heroes', 'noHeroes'],
  ['The game window is minimised', 'minimised'],
  ['No X11 display', 'noDisplay'],
  ['cannot open the X display', 'noDisplay'],
  ['lost the connection to the X display', 'noDisplay'],
  ['Capturing the window failed', 'captureFailed'],
  ['GetDIBits error', 'captureFailed'],
  ['Invalid capture size', 'captureFailed'],
  ['Capture is incomplete', 'captureFailed'],
  // The window closed between its measurement and its capture.
  ['windowNotFound', 'captureFailed'],
  ...['GetDC', 'GetClientRect', 'CreateCompatibleDC', 'CreateCompatibleBitmap', 'SelectObject', 'PrintWindow', 'BitBlt']
    .map((call) => [`${call} failed`, 'captureFailed']),
];

// FAILURE_STATUSES: the exit statuses with which the program reports a
// failure of its own; any other end is a crash.
function reasonOf({ status, signal, timedOut, diagnostic }, failureStatuses) {
  if (timedOut) return 'timedOut';
  if (signal !== null || (status !== 0 && !failureStatuses.includes(status))) return 'crashed';
  const message = diagnostic.replace(/^[\w.-]+: /, '');
  const known = reasonsByMessage.find(([leading]) => message.startsWith(leading));
  return (status !== 0 && known?.[1]) || 'other';
}

function failed(ran, failureStatuses = [101]) {
  const { status, signal, timedOut, diagnostic, output } = ran;
  return { kind: 'failed', reason: reasonOf(ran, failureStatuses), status, signal, timedOut, diagnostic, output };
}

const isName = (name) => typeof name === 'string';
const isNumber = (value) => typeof value === 'number' && Number.isFinite(value);
const verdicts = new Set(['sure', 'unsure', 'empty']);

function isSlot(slot) {
  return slot !== null && typeof slot === 'object' && isName(slot.name) && isName(slot.hero) && isNumber(slot.score) &&
    isNumber(slot.hashDistance) && isNumber(slot.colorDistance) &&
    (slot.runnerUp === null || (isName(slot.runnerUp?.hero) && isNumber(slot.runnerUp.score))) &&
    (slot.ratio === null || isNumber(slot.ratio)) && verdicts.has(slot.verdict);
}

// The names of a result line, or (DETAILS) the names and slots of a detailed
// one; null for anything else.
function readHeroes(line, details) {
  try {
    const found = JSON.parse(line);
    if (!details) return Array.isArray(found) && found.length === 10 && found.every(isName) ? { heroes: found } : null;
    const { heroes, slots } = found;
    const whole = Array.isArray(heroes) && heroes.length === 10 && heroes.every(isName) &&
      Array.isArray(slots) && slots.length === 10 && slots.every(isSlot);
    return whole ? { heroes, slots } : null;
  } catch {
    return null;  // not JSON
  }
}

// What a run of pickscope that ended with status 0 printed, or null for
// anything it never prints.
function readScan(output, details) {
  if (output === 'windowNotFound\n') return { kind: 'windowNotFound' };
  // The size line names the height first.
  const size = /^screen size (-?\d+)x(-?\d+) is unsupport\nresolutionUnsupported\n$/.exec(output);
  if (size) return { kind: 'unsupportedResolution', width: Number(size[2]), height: Number(size[1]) };
  if (!/^[[{][^\n]*[\]}]\n$/.test(output)) return null;
  const found = readHeroes(output, details);
  return found && { kind: 'heroes', ...found };
}

// What framespot printed (it reports every outcome with status 0), or null.
function readProbe(output) {
  const fixed = {
    'Usage: wintool <window_name>\n': 'usage',
    'Window not found\n': 'notFound',
    'Error getting window dimensions\n': 'dimensionsFailed',
  };
  if (output in fixed) return { kind: fixed[output] };
  const rect = /^\[(-?\d+),(-?\d+),(-?\d+),(-?\d+)\]\n$/.exec(output);
  if (!rect) return null;
  const [x, y, width, height] = rect.slice(1).map(Number);
  return { kind: 'found', x, y, width, height };
}

function outcome(ran, read) {
  return (ran.status === 0 && !ran.timedOut && read(ran.output)) || failed(ran);
}

// Rejects unless FOLDER is an existing folder, naming it.
async function usableFolder(folder) {
  let stats;
  try {
    stats = await fs.stat(folder);
  } catch (error) {
    const why = error.code === 'ENOENT' ? 'it does not exist' : error.message;
    throw Object.assign(new Error(`the working folder ${folder} cannot be used: ${why}`, { cause: error }),
      { code: error.code });
  }
  if (!stats.isDirectory()) {
    throw Object.assign(new Error(`the working folder ${folder} cannot be used: it is not a folder`), { code: 'ENOTDIR' });
  }
}

async function makeWorkDir() {
  const folder = await fs.mkdtemp(path.join(os.tmpdir(), 'draftcore-scan-'));
  hold(live.paths, folder);
  return folder;
}

// A folder Windows still holds (a virus scanner reading the new pictures) is
// tried again, then left to the system's cleaning of temporary files: the
// scan's outcome must not be lost for it.
async function removeWorkDir(folder) {
  await fs.rm(folder, { recursive: true, force: true, maxRetries: 5 }).catch(() => {});
  release(live.paths, folder);
}

function libraryError(file, why, code, cause) {
  return Object.assign(new Error(`the hash library ${file} cannot be copied into the working folder: ${why}`, { cause }),
    { code });
}

// What a file that is not a regular one is, from the type bits of its mode
// (Node.js's isFIFO() does not read them on Windows, where a pipe has them too).
const fileKinds = {
  0o040000: 'a directory', 0o010000: 'a pipe or FIFO', 0o020000: 'a character device', 0o060000: 'a block device',
  0o140000: 'a socket',
};
const tooLarge = (file) => libraryError(file, `larger than 1 GiB (${maxLibraryBytes} bytes), the most pickscope reads`,
  'ERR_FS_FILE_TOO_LARGE');

// FILE opened for reading, and its size, if it is a regular file of at most
// the bound. Opening does not wait (a FIFO would hold a thread of the pool
// until a writer came), and what the file is, is asked of the opened file.
async function openLibrary(file) {
  let input;
  try {
    input = await fs.open(file, fileFlags.O_RDONLY | (fileFlags.O_NONBLOCK ?? 0));
  } catch (error) {
    throw libraryError(file, error.code === 'ENOENT' ? 'it does not exist' : error.message, error.code, error);
  }
  try {
    const stats = await input.stat();
    const kind = fileKinds[stats.mode & 0o170000];
    if (!stats.isFile()) {
      throw libraryError(file, `not a regular file${kind ? ` (${kind})` : ''}`, 'ERR_NOT_REGULAR_FILE');
    }
    if (stats.size > maxLibraryBytes) throw tooLarge(file);
    return { input, size: stats.size };
  } catch (error) {
    await input.close();
    throw error;
  }
}

// Whether TARGET is a regular file (not a link) holding the SIZE bytes of
// the open library INPUT already (false when DEADLINE passes first): it is
// then left as it is, so that scans sharing the folder, and a watch, do not
// replace it under each other's readers.
async function holdsSame(target, input, size, deadline) {
  let held;
  try {
    if (!(await fs.lstat(target)).isFile()) return false;
    held = await fs.open(target, fileFlags.O_RDONLY | (fileFlags.O_NONBLOCK ?? 0) | (fileFlags.O_NOFOLLOW ?? 0));
    const stats = await held.stat();
    if (!stats.isFile() || stats.size !== size) return false;
    const chunk = Math.min(copyChunkBytes, size + 1);
    const [ours, theirs] = [Buffer.allocUnsafe(chunk), Buffer.allocUnsafe(chunk)];
    for (let compared = 0; Date.now() < deadline;) {
      const [{ bytesRead }, { bytesRead: heldRead }] =
        await Promise.all([input.read(ours, 0, chunk, compared), held.read(theirs, 0, chunk, compared)]);
      if (bytesRead !== heldRead || !ours.subarray(0, bytesRead).equals(theirs.subarray(0, bytesRead))) return false;
      if (bytesRead === 0) return true;
      compared += bytesRead;
    }
    return false;
  } catch {
    return false;  // no file there, or one that cannot be read: it is replaced
  } finally {
    await held?.close();
  }
}

// Windows refuses to replace a file that another program holds open
// (pickscope reading it, a virus scanner): tried again for a while.
const renameRetryMs = 30000;
const busyCodes = ['EPERM', 'EACCES', 'EBUSY'];

// Renames FROM over TO; true once done, or once HOLDS_ALREADY() finds that
// TO holds what FROM would bring (another scan put it there meanwhile);
// false when DEADLINE passes first.
async function replace(from, to, deadline, signal, holdsAlready) {
  const giveUp = Date.now() + renameRetryMs;
  for (let wait = 1; ; wait = Math.min(2 * wait, 100)) {
    try {
      await fs.rename(from, to);
      return true;
    } catch (error) {
      if (process.platform !== 'win32' || !busyCodes.includes(error.code) || Date.now() > giveUp) throw error;
    }
    if (await holdsAlready()) return true;
    if (Date.now() + wait >= deadline) return false;
    await pause(wait, signal);
    if (signal?.aborted) throw abortError(signal);
  }
}

// Copies the hash library FILE into WORKDIR as hashes.json, unless it holds
// the same bytes already: written under a name of its own and renamed into
// place, so that a run reading hashes.json meanwhile sees the old file or
// the new one, never one being written, and a link standing there is
// replaced, never followed. Resolves false when DEADLINE passes first.
async function copyLibrary(file, workDir, deadline, signal) {
  const target = path.join(workDir, 'hashes.json');
  const temporary = path.join(workDir, `hashes.json.${randomBytes(6).toString('hex')}.tmp`);
  const { input, size } = await openLibrary(file);
  let output;
  hold(live.paths, temporary);
  try {
    if (await holdsSame(target, input, size, deadline)) return true;
    // 'wx': made here, never a file or link that stood there.
    output = await fs.open(temporary, 'wx');
    const buffer = Buffer.allocUnsafe(Math.min(copyChunkBytes, size + 1));
    for (let copied = 0; ;) {
      if (signal?.aborted) throw abortError(signal);
      if (Date.now() >= deadline) return false;
      const { bytesRead } = await input.read(buffer, 0, buffer.length, copied);
      if (bytesRead === 0) break;
      copied += bytesRead;
      if (copied > maxLibraryBytes) throw tooLarge(file);
      for (let written = 0; written < bytesRead;) {
        written += (await output.write(buffer, written, bytesRead - written)).bytesWritten;
      }
    }
    await output.close();
    output = undefined;
    return await replace(temporary, target, deadline, signal, () => holdsSame(target, input, size, deadline));
  } catch (error) {
    // A failure of the system's (it names its call) is named as the copy's.
    throw error.syscall ? libraryError(file, error.message, error.code, error) : error;
  } finally {
    await Promise.all([input.close(), output?.close()]);
    await fs.unlink(temporary).catch(() => {});  // gone once renamed
    release(live.paths, temporary);
  }
}

// What a scan runs with, checked before any folder is made.
function scanSettings(options) {
  return {
    file: programFor('pickscope', options), timeoutMs: timeLimit(options), signal: abortSignal(options),
    details: Boolean(options.details), hashes: options.hashes,
  };
}

// One run of pickscope in WORKDIR, which exists. The time limit covers the
// copy of the library and the run.
async function scanIn(workDir, { file, timeoutMs, signal, details, hashes }) {
  const deadline = Date.now() + timeoutMs;
  if (hashes && !await copyLibrary(hashes, workDir, deadline, signal)) {
    return failed({
      status: null, signal: null, timedOut: true, output: '',
      diagnostic: `the hash library ${hashes} was not copied into the working folder within the time limit (${timeoutMs} ms)`,
    });
  }
  const ran = await run(file, details ? ['--details'] : [],
    { cwd: workDir, timeoutMs: Math.max(0, deadline - Date.now()), signal });
  return outcome(ran, (output) => readScan(output, details));
}

async function scanDraft(options) {
  const given = optionsOf(options, 'scanDraft');
  const settings = scanSettings(given);
  if (given.workDir) {
    await usableFolder(given.workDir);
    return scanIn(given.workDir, settings);
  }
  const workDir = await makeWorkDir();
  try {
    return await scanIn(workDir, settings);
  } finally {
    await removeWorkDir(workDir);
  }
}

// What tells two scans of a watch apart: kind, names and verdicts, the size
// of an unsupported window, the reason of a failure.
function scanSignature(scan) {
  switch (scan.kind) {
    case 'heroes': return JSON.stringify([scan.kind, scan.heroes, scan.slots?.map((slot) => slot.verdict) ?? null]);
    case 'unsupportedResolution': return JSON.stringify([scan.kind, scan.width, scan.height]);
    case 'failed': return JSON.stringify([scan.kind, scan.reason]);
    default: return scan.kind;
  }
}

// Waits MS milliseconds, or until SIGNAL aborts.
function pause(ms, signal) {
  return new Promise((resolve) => {
    if (!(ms > 0) || signal?.aborted) {
      resolve();
      return;
    }
    const done = () => {
      clearTimeout(timer);
      signal?.removeEventListener('abort', done);
      resolve();
    };
    const timer = setTimeout(done, ms);
    signal?.addEventListener('abort', done, { once: true });
  });
}

async function* watchDraft(options) {
  const given = optionsOf(options, 'watchDraft');
  const intervalMs = given.intervalMs ?? defaultIntervalMs;
  if (typeof intervalMs !== 'number' || !(intervalMs >= 0 && intervalMs <= longestTimerMs)) {
    throw new RangeError(`intervalMs must be a number of milliseconds from 0 to ${longestTimerMs}: ${intervalMs}`);
  }
  const settings = scanSettings(given);
  const { signal } = settings;
  if (signal?.aborted) return;
  if (given.workDir) await usableFolder(given.workDir);
  const workDir = given.workDir || await makeWorkDir();
  try {
    let last;
    while (!signal?.aborted) {
      const started = Date.now();
      let scan;
      try {
        scan = await scanIn(workDir, settings);
      } catch (error) {
        if (signal?.aborted) return;
        throw error;
      }
      const signature = scanSignature(scan);
      if (signature !== last) {
        last = signature;
        yield scan;
      }
      await pause(intervalMs - (Date.now() - started), signal);
    }
  } finally {
    if (!given.workDir) await removeWorkDir(workDir);
  }
}

async function findWindow(title, options) {
  if (typeof title !== 'string') throw new TypeError(`findWindow takes the window's title as a string, not ${typeof title}`);
  const given = optionsOf(options, 'findWindow');
  const file = programFor('framespot', given);
  const ran = await run(file, [title], { timeoutMs: timeLimit(given), signal: abortSignal(given) });
  return outcome(ran, readProbe);
}

function supportedSizes() {
  return layoutSizes.map((size) => {
    const [width, height] = size.split('x').map(Number);
    return { width, height };
  });
}

// Runs pickscope-hashes with ARGS for CALLER; it fails with 1 (a file, a
// fault) or 2.
function runLibraryTool(args, options, caller) {
  const given = optionsOf(options, caller);
  const file = programFor('pickscope-hashes', given);
  return run(file, args, { timeoutMs: timeLimit(given), signal: abortSignal(given) });
}
const libraryToolFailures = [1, 2];

async function checkLibrary(file, options) {
  const ran = await runLibraryTool(['check', path.resolve(file)], options, 'checkLibrary');
  const lines = ran.output.split('\n');
  const summary = /^summary: (.*)$/.exec(lines.at(-2) ?? '');
  if (ran.timedOut || ![0, 1].includes(ran.status) || lines.at(-1) !== '' || !summary) {
    return failed(ran, libraryToolFailures);
  }
  const texts = (prefix) => lines.filter((line) => line.startsWith(prefix)).map((line) => line.slice(prefix.length));
  return { kind: 'checked', sound: ran.status === 0, faults: texts('fault: '), warnings: texts('warning: '), summary: summary[1] };
}

async function buildLibrary(folder, outFile, options) {
  const written = path.resolve(outFile);
  const ran = await runLibraryTool(['build', path.resolve(folder), '-o', written], options, 'buildLibrary');
  const entries = /^wrote (\d+) entries to /m.exec(ran.diagnostic);
  if (ran.timedOut || ran.status !== 0 || !entries) return failed(ran, libraryToolFailures);
  const skipped = [...ran.diagnostic.matchAll(/^pickscope-hashes: (.*): ([^:\n]*); skipped$/gm)]
    .map(([, file, reason]) => ({ file, reason }));
  return { kind: 'built', file: written, entries: Number(entries[1]), skipped };
}

module.exports = { scanDraft, watchDraft, findWindow, supportedSizes, checkLibrary, buildLibrary, programPath };
