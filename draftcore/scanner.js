'use strict';
// Runs the platform's draft-screen scanner (pickscope) and window probe
// (framespot) as child processes, with a time limit, and turns what they
// print into typed results. Every outcome the programs report, and every
// failure of theirs, is a result; the promise rejects only when the program
// cannot be found or started, the hash library cannot be copied, or the time
// limit is not one.
const fs = require('node:fs/promises');
const os = require('node:os');
const path = require('node:path');
const { spawn } = require('node:child_process');
const { programPath } = require('./locate');

const defaultTimeoutMs = 30000;
// The longest wait a timer takes; setTimeout fires at once for longer ones.
const longestTimerMs = 2 ** 31 - 1;

// The time limit of OPTIONS in milliseconds; Infinity for none.
function timeLimit(options) {
  const ms = options.timeoutMs ?? defaultTimeoutMs;
  if (typeof ms !== 'number' || !(ms >= 0)) {
    throw new RangeError(`timeoutMs must be a number of milliseconds, 0 or more (Infinity for no limit): ${ms}`);
  }
  return ms;
}

function programFor(name, options) {
  const file = options.executable || programPath(name);
  if (!file) throw new Error(`draftcore has no ${name} program for ${process.platform}-${process.arch}`);
  return file;
}

// Runs FILE with ARGS in CWD; resolves to how it ended and what it printed.
function run(file, args, cwd, timeoutMs) {
  return new Promise((resolve, reject) => {
    const child = spawn(file, args, { cwd, stdio: ['ignore', 'pipe', 'pipe'], windowsHide: true });
    const stdout = [];
    const stderr = [];
    let timedOut = false;
    // A limit beyond the longest timer (almost 25 days) is no limit.
    const timer = timeoutMs <= longestTimerMs ? setTimeout(() => {
      timedOut = true;
      child.kill('SIGKILL');
    }, timeoutMs) : undefined;
    child.stdout.on('data', (chunk) => stdout.push(chunk));
    child.stderr.on('data', (chunk) => stderr.push(chunk));
    child.on('error', (error) => {
      clearTimeout(timer);
      reject(error);
    });
    child.on('close', (status, signal) => {
      clearTimeout(timer);
      resolve({
        status, signal, timedOut,
        output: Buffer.concat(stdout).toString('utf8'),
        diagnostic: Buffer.concat(stderr).toString('utf8').trim(),
      });
    });
  });
}

function failed({ status, signal, timedOut, diagnostic, output }) {
  return { kind: 'failed', status, signal, timedOut, diagnostic, output };
}

// What a run of pickscope that ended with status 0 printed, or null for
// anything it never prints.
function readScan(output) {
  if (output === 'windowNotFound\n') return { kind: 'windowNotFound' };
  // The size line names the height first.
  const size = /^screen size (-?\d+)x(-?\d+) is unsupport\nresolutionUnsupported\n$/.exec(output);
  if (size) return { kind: 'unsupportedResolution', width: Number(size[2]), height: Number(size[1]) };
  if (!/^\[[^\n]*\]\n$/.test(output)) return null;
  try {
    const heroes = JSON.parse(output);
    if (heroes.length === 10 && heroes.every((name) => typeof name === 'string')) return { kind: 'heroes', heroes };
  } catch {
    // not JSON: falls through to a failure
  }
  return null;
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

async function scanDraft(options = {}) {
  const file = programFor('pickscope', options);
  const timeoutMs = timeLimit(options);
  const workDir = options.workDir || await fs.mkdtemp(path.join(os.tmpdir(), 'draftcore-scan-'));
  try {
    if (options.hashes) await fs.copyFile(options.hashes, path.join(workDir, 'hashes.json'));
    return outcome(await run(file, [], workDir, timeoutMs), readScan);
  } finally {
    // A folder Windows still holds (a virus scanner reading the new pictures)
    // is tried again, then left to the system's cleaning of temporary files:
    // the scan's outcome must not be lost for it.
    if (!options.workDir) await fs.rm(workDir, { recursive: true, force: true, maxRetries: 5 }).catch(() => {});
  }
}

async function findWindow(title, options = {}) {
  const file = programFor('framespot', options);
  return outcome(await run(file, [title], undefined, timeLimit(options)), readProbe);
}

module.exports = { scanDraft, findWindow, programPath };
