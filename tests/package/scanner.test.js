'use strict';
// The scanner helper against stand-in programs that print what pickscope and
// framespot print for each of their outcomes (recorded from the real
// programs' contract), end as they end, or hang. The real programs are run
// by the Wine tests.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const util = require('node:util');
const { spawn, spawnSync } = require('node:child_process');
const {
  scanDraft, watchDraft, findWindow, supportedSizes, checkLibrary, buildLibrary, programPath,
} = require('../../draftcore/scanner');
const { nativeBuildProgram } = require('../../draftcore/locate');
const { scanTogether } = require('../lib/shared-folder');
const { tableAfter } = require('../lib/readme');

const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'draftcore-scanner-test-'));
test.after(() => fs.rmSync(folder, { recursive: true, force: true }));

// A program that runs the shell SCRIPT.
let programs = 0;
function program(script) {
  const file = path.join(folder, `program-${++programs}`);
  fs.writeFileSync(file, `#!/bin/sh\n${script}\n`, { mode: 0o755 });
  return file;
}
// A program that prints STDOUT and STDERR as they are and exits with STATUS.
const quoted = (text) => `'${text.replace(/'/g, "'\\''")}'`;
const printing = (stdout, stderr = '', status = 0) =>
  program(`printf '%s' ${quoted(stdout)}; printf '%s' ${quoted(stderr)} >&2; exit ${status}`);

// A program that scans a stored capture as pickscope scans the screen, with
// the library in its working folder, writing the same files.
const examples = path.join(__dirname, '..', '..', 'examples', 'scanner');
const storedScan = () => program(`exec '${path.join(__dirname, '..', '..', 'build', 'native', 'tools', 'pickscope-scan')}' ` +
  `'${path.join(examples, 'captures', '1920x1080.png')}' 1920x1080`);
const storedHeroes = () => JSON.parse(fs.readFileSync(path.join(examples, 'captures', '1920x1080.expected'), 'utf8'));

const tenNames = ["Nature's", 'Lina', 'Say "hi"', 'back\\slash', 'Ñandú', 'tab\there', '', 'x-2', 'Lion', 'Zeus'];

test('scanDraft reads every outcome of pickscope', async () => {
  const cases = [
    ['windowNotFound\n', 0, '', { kind: 'windowNotFound' }],
    ['screen size 1000x1600 is unsupport\nresolutionUnsupported\n', 0, '', { kind: 'unsupportedResolution', width: 1600, height: 1000 }],
    ['screen size -30x-40 is unsupport\nresolutionUnsupported\n', 0, '', { kind: 'unsupportedResolution', width: -40, height: -30 }],
    [`${JSON.stringify(tenNames)}\n`, 0, '', { kind: 'heroes', heroes: tenNames }],
    ['', 101, 'pickscope: Failed to get heroes\n', { status: 101, reason: 'noHeroes', diagnostic: 'pickscope: Failed to get heroes', output: '' }],
    ['', 101, 'pickscope: Failed to open file at default path: No such file or directory', { status: 101, reason: 'libraryMissing' }],
    // Anything else is a failure, not a guess.
    [`${JSON.stringify(tenNames.slice(1))}\n`, 0, '', { status: 0, reason: 'other' }],
    [`${JSON.stringify(tenNames)}`, 0, '', { status: 0, reason: 'other' }],
    ['windowNotFound', 0, '', { status: 0, reason: 'other' }],
    ['windowNotFound\n', 3, '', { status: 3, reason: 'crashed' }],
    ['screen size 1000x1600 is unsupport\n', 0, '', { status: 0, reason: 'other' }],
    ['', 0, '', { status: 0, output: '', reason: 'other' }],
    // A detailed result only when asked for.
    [`{"heroes":${JSON.stringify(tenNames)},"slots":[]}\n`, 0, '', { status: 0, reason: 'other' }],
  ];
  for (const [stdout, status, stderr, expected] of cases) {
    const result = await scanDraft({ executable: printing(stdout, stderr, status) });
    const want = 'kind' in expected ? expected : { kind: 'failed', signal: null, timedOut: false, output: stdout, diagnostic: stderr.trim(), ...expected };
    assert.deepEqual(result, want, JSON.stringify(stdout));
  }
});

// A slot of a detailed result, as pickscope --details prints it.
const slot = (hero, verdict, runnerUp = { hero: 'Lion', score: 900 }) => ({
  name: `${hero}-2.png`, hero, score: 12.5, hashDistance: 1, colorDistance: 12.5, runnerUp,
  ratio: runnerUp && 12.5 / runnerUp.score, verdict,
});
const tenSlots = tenNames.map((name, i) => slot(name, ['sure', 'unsure', 'empty'][i % 3], i === 4 ? null : undefined));

test('scanDraft with details asks pickscope for them and reads every slot', async () => {
  const detailed = `${JSON.stringify({ heroes: tenNames, slots: tenSlots })}\n`;
  // Prints the detailed document only when started with --details alone.
  const scanner = program(`[ "$*" = --details ] && printf '%s' ${quoted(detailed)} || printf '%s\\n' "$*"`);
  assert.deepEqual(await scanDraft({ executable: scanner, details: true }), { kind: 'heroes', heroes: tenNames, slots: tenSlots });
  assert.equal((await scanDraft({ executable: scanner })).kind, 'failed', 'without details no argument is given');

  // The other outcomes are the same with details; a document that is not
  // whole is a failure.
  assert.deepEqual(await scanDraft({ executable: printing('windowNotFound\n'), details: true }), { kind: 'windowNotFound' });
  const broken = [
    { heroes: tenNames, slots: tenSlots.slice(1) },
    { heroes: tenNames.slice(1), slots: tenSlots },
    { heroes: tenNames, slots: tenSlots.map((s, i) => (i === 3 ? { ...s, verdict: 'maybe' } : s)) },
    { heroes: tenNames, slots: tenSlots.map((s, i) => (i === 3 ? { ...s, runnerUp: { hero: 'x' } } : s)) },
    { heroes: tenNames, slots: tenSlots.map((s, i) => (i === 3 ? { ...s, score: '1' } : s)) },
    tenNames,
  ];
  for (const document of broken) {
    const result = await scanDraft({ executable: printing(`${JSON.stringify(document)}\n`), details: true });
    assert.equal(result.kind, 'failed', JSON.stringify(document));
    assert.equal(result.reason, 'other');
  }
});

test('a failure carries the reason its status and diagnostic give', async () => {
  const cases = [
    ['pickscope: Failed to open file at default path: No such file or directory', 101, 'libraryMissing'],
    ['pickscope: Failed to open file: /x/hashes.json: Is a directory', 101, 'libraryMissing'],
    ['pickscope: Failed to read file: stream did not contain valid UTF-8', 101, 'libraryInvalid'],
    ['pickscope: Failed to deserialize: expected value at line 1 column 2', 101, 'libraryInvalid'],
    ["pickscope: couldn't re-hash: invalid length 5", 101, 'libraryInvalid'],
    ['pickscope: Arrays have different lengths: 21 and 24', 101, 'libraryInvalid'],
    ['pickscope: Failed to get heroes', 101, 'noHeroes'],
    ['pickscope: The game window is minimised: its client area is 0x0', 101, 'minimised'],
    ['pickscope: No X11 display: cannot open the X display ":9": no such display', 101, 'noDisplay'],
    ['pickscope: lost the connection to the X display: the server ended it', 101, 'noDisplay'],
    ['framespot: cannot open the X display ":9"', 101, 'noDisplay'],
    ['pickscope: Capturing the window failed: GetImage: BadMatch (8)', 101, 'captureFailed'],
    ['pickscope: PrintWindow failed: 0x80004005 (Unspecified error)', 101, 'captureFailed'],
    ['pickscope: GetDIBits error: 0x80004005', 101, 'captureFailed'],
    ['pickscope: windowNotFound', 101, 'captureFailed'],
    ['pickscope: Failed to write PNG file: k1pf1.png: Permission denied', 101, 'other'],
    // The leading text decides, not text further on, and only with the failure status.
    ['pickscope: Failed to write PNG file: Failed to open file', 101, 'other'],
    ['pickscope: Failed to get heroes', 0, 'other'],
    ['pickscope: Failed to get heroes', 1, 'crashed'],
    ['', 134, 'crashed'],
  ];
  for (const [diagnostic, status, reason] of cases) {
    const result = await scanDraft({ executable: printing('', `${diagnostic}\n`, status) });
    assert.equal(result.reason, reason, `${diagnostic} (${status})`);
    assert.equal(result.diagnostic, diagnostic, 'the diagnostic is kept');
  }
  const crashed = await scanDraft({ executable: program('kill -SEGV $$') });
  assert.deepEqual([crashed.reason, crashed.signal, crashed.status], ['crashed', 'SIGSEGV', null]);
  const hung = await findWindow('x', { executable: program('exec sleep 60'), timeoutMs: 100 });
  assert.deepEqual([hung.reason, hung.timedOut], ['timedOut', true]);
});

test('findWindow reads every outcome of framespot', async () => {
  const cases = [
    ['[0,0,1920,1080]\n', { kind: 'found', x: 0, y: 0, width: 1920, height: 1080 }],
    ['[-40,-30,300,200]\n', { kind: 'found', x: -40, y: -30, width: 300, height: 200 }],
    ['Window not found\n', { kind: 'notFound' }],
    ['Error getting window dimensions\n', { kind: 'dimensionsFailed' }],
    ['Usage: wintool <window_name>\n', { kind: 'usage' }],
    ['[1,2,3]\n', { kind: 'failed', reason: 'other', status: 0, signal: null, timedOut: false, diagnostic: '', output: '[1,2,3]\n' }],
    ['[0,0,1920,1080]', { kind: 'failed', reason: 'other', status: 0, signal: null, timedOut: false, diagnostic: '', output: '[0,0,1920,1080]' }],
  ];
  for (const [output, expected] of cases) {
    assert.deepEqual(await findWindow('Dota 2', { executable: printing(output) }), expected, output);
  }
  assert.deepEqual(await findWindow('x', { executable: printing('', 'framespot: cannot write\n', 101) }),
    { kind: 'failed', reason: 'other', status: 101, signal: null, timedOut: false, diagnostic: 'framespot: cannot write', output: '' });
});

test('findWindow passes the title as one argument, as it is', async () => {
  const title = 'Fenêtre ✓ "x" $HOME';
  const probe = program(`[ "$#" = 1 ] && [ "$1" = ${quoted(title)} ] && echo '[1,2,3,4]' || printf 'arguments: %s\\n' "$*"`);
  assert.deepEqual(await findWindow(title, { executable: probe }), { kind: 'found', x: 1, y: 2, width: 3, height: 4 });
});

test('a program that does not end in time is killed and reported as timed out', async () => {
  const pidFile = path.join(folder, 'hung.pid');
  const hung = program(`echo $$ > '${pidFile}'; printf 'windowNotFound\\n'; exec sleep 60`);
  const started = Date.now();
  const result = await scanDraft({ executable: hung, timeoutMs: 300 });
  assert.ok(Date.now() - started < 30000, 'the helper waited for the program');
  assert.deepEqual(result, { kind: 'failed', reason: 'timedOut', status: null, signal: 'SIGKILL', timedOut: true, diagnostic: '', output: 'windowNotFound\n' });
  const pid = Number(fs.readFileSync(pidFile, 'utf8'));
  assert.throws(() => process.kill(pid, 0), { code: 'ESRCH' }, 'the program still runs');
});

test('a program that ended by itself before its time limit was handled reports its own outcome', async () => {
  // The program ends while this thread is busy, so the time limit's timer is
  // handled before the program's end is read: the kill reaches a program
  // that has already ended.
  const pending = findWindow('x', { executable: printing('Window not found\n'), timeoutMs: 1 });
  const until = Date.now() + 500;
  while (Date.now() < until);
  assert.deepEqual(await pending, { kind: 'notFound' });
  // However the race ends, a time-out is a program that the kill ended.
  for (const timeoutMs of [0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3]) {
    const result = await scanDraft({ executable: printing('windowNotFound\n'), timeoutMs });
    if (result.kind !== 'windowNotFound') {
      assert.deepEqual([result.timedOut, result.signal, result.status, result.reason], [true, 'SIGKILL', null, 'timedOut']);
    }
  }
});

test('an aborted signal kills the program and rejects the call', async () => {
  const pidFile = path.join(folder, 'aborted.pid');
  const hung = program(`echo $$ > '${pidFile}'; exec sleep 60`);
  for (const call of [(signal) => scanDraft({ executable: hung, signal }), (signal) => findWindow('x', { executable: hung, signal })]) {
    fs.rmSync(pidFile, { force: true });
    const controller = new AbortController();
    const pending = call(controller.signal);
    while (!fs.existsSync(pidFile) || !fs.readFileSync(pidFile, 'utf8').endsWith('\n')) await new Promise((r) => setTimeout(r, 10));
    controller.abort(new Error('the host is done'));
    await assert.rejects(pending, (error) => error.name === 'AbortError' && error.code === 'ABORT_ERR' &&
      error.cause.message === 'the host is done');
    assert.throws(() => process.kill(Number(fs.readFileSync(pidFile, 'utf8')), 0), { code: 'ESRCH' }, 'the program still runs');
  }
  // Aborted before: the program is not started.
  const marker = path.join(folder, 'started');
  const marking = program(`touch '${marker}'; echo windowNotFound`);
  await assert.rejects(scanDraft({ executable: marking, signal: AbortSignal.abort() }), { name: 'AbortError' });
  await assert.rejects(findWindow('x', { executable: marking, signal: AbortSignal.abort() }), { name: 'AbortError' });
  const workDir = fs.mkdtempSync(path.join(folder, 'aborted-'));
  await assert.rejects(scanDraft({ executable: marking, workDir, hashes: path.join(examples, 'hashes.json'), signal: AbortSignal.abort() }),
    { name: 'AbortError' });
  assert.deepEqual(fs.readdirSync(workDir), [], 'the library was copied, or its copy left behind');
  assert.equal(fs.existsSync(marker), false);
  await assert.rejects(scanDraft({ executable: marking, signal: {} }), TypeError);
});

test('scanDraft runs pickscope in the working folder, with the hash library copied there', async () => {
  // Prints its working folder's library as the result, and leaves a file there.
  const scanner = program('touch leftie.png; cat hashes.json');
  const library = path.join(folder, 'library.json');
  fs.writeFileSync(library, `${JSON.stringify(tenNames)}\n`);

  const workDir = fs.mkdtempSync(path.join(folder, 'work-'));
  assert.deepEqual(await scanDraft({ executable: scanner, workDir, hashes: library }), { kind: 'heroes', heroes: tenNames });
  assert.ok(fs.existsSync(path.join(workDir, 'leftie.png')), 'a working folder of the host\'s choosing is kept');

  // By default a fresh temporary folder, removed after the run.
  const whereScanned = program('printf \'["%s","","","","","","","","",""]\\n\' "$PWD"');
  const scan = await scanDraft({ executable: whereScanned });
  assert.equal(scan.kind, 'heroes');
  assert.notEqual(scan.heroes[0], process.cwd());
  assert.ok(scan.heroes[0].startsWith(fs.realpathSync(os.tmpdir())), scan.heroes[0]);
  assert.equal(fs.existsSync(scan.heroes[0]), false, 'the temporary folder was left behind');
});

test('a working folder that cannot be removed leaves the outcome as it was', async (t) => {
  const promises = require('node:fs/promises');
  const remove = t.mock.method(promises, 'rm', async () => {
    throw Object.assign(new Error('resource busy or locked'), { code: 'EBUSY' });
  });
  const result = await scanDraft({ executable: printing(`${JSON.stringify(tenNames)}\n`) });
  assert.deepEqual(result, { kind: 'heroes', heroes: tenNames });
  assert.equal(remove.mock.callCount(), 1);
  fs.rmSync(remove.mock.calls[0].arguments[0], { recursive: true, force: true });
});

test('a program that cannot be started, or a library that cannot be copied, rejects the promise', async () => {
  const nowhere = path.join(folder, 'no-such-program');
  await assert.rejects(scanDraft({ executable: nowhere }), { code: 'ENOENT' });
  await assert.rejects(findWindow('x', { executable: nowhere }), { code: 'ENOENT' });
  const scanner = printing(`${JSON.stringify(tenNames)}\n`);
  await assert.rejects(scanDraft({ executable: scanner, hashes: path.join(folder, 'no-such-library.json') }),
                       { code: 'ENOENT' });
});

test('a hash library that is not a regular file is refused at once, without waiting for a writer', async () => {
  const scanner = printing(`${JSON.stringify(tenNames)}\n`);
  const fifo = path.join(folder, 'library-fifo');
  spawnSync('mkfifo', [fifo]);
  const linkToFifo = path.join(folder, 'library-link');
  fs.symlinkSync(fifo, linkToFifo);
  const refused = [
    [fifo, 'not a regular file (a pipe or FIFO)'],
    [linkToFifo, 'not a regular file (a pipe or FIFO)'],
    ['/dev/zero', 'not a regular file (a character device)'],
    [folder, 'not a regular file (a directory)'],
  ];
  for (const [hashes, why] of refused) {
    await assert.rejects(scanDraft({ executable: scanner, hashes, timeoutMs: 1000 }),
      { code: 'ERR_NOT_REGULAR_FILE', message: `the hash library ${hashes} cannot be copied into the working folder: ${why}` });
  }
  // Longer than pickscope reads: refused from its size, nothing read.
  const huge = path.join(folder, 'huge-library.json');
  fs.closeSync(fs.openSync(huge, 'w'));
  fs.truncateSync(huge, 2 ** 30 + 1);
  await assert.rejects(scanDraft({ executable: scanner, hashes: huge }), {
    code: 'ERR_FS_FILE_TOO_LARGE',
    message: `the hash library ${huge} cannot be copied into the working folder: larger than 1 GiB (1073741824 bytes), the most pickscope reads`,
  });
  fs.rmSync(huge);

  // A host that scans with a FIFO as its library settles and exits by
  // itself, leaving no temporary folder.
  const temporary = fs.mkdtempSync(path.join(folder, 'tmp-'));
  const host = spawnSync(process.execPath, ['-e', `require(${JSON.stringify(require.resolve('../../draftcore/scanner'))})
    .scanDraft({ executable: ${JSON.stringify(scanner)}, hashes: ${JSON.stringify(fifo)}, timeoutMs: 1000 })
    .catch((error) => console.log(error.code))`], { env: { ...process.env, TMPDIR: temporary }, encoding: 'utf8', timeout: 20000 });
  assert.deepEqual([host.signal, host.status, host.stdout], [null, 0, 'ERR_NOT_REGULAR_FILE\n'], host.stderr);
  assert.deepEqual(fs.readdirSync(temporary), []);
});

test('copying the library counts against the time limit', async () => {
  const marker = path.join(folder, 'started-after-copy');
  const library = path.join(examples, 'hashes.json');
  const result = await scanDraft({ executable: program(`touch '${marker}'`), hashes: library, timeoutMs: 0 });
  assert.deepEqual(result, {
    kind: 'failed', reason: 'timedOut', status: null, signal: null, timedOut: true, output: '',
    diagnostic: `the hash library ${library} was not copied into the working folder within the time limit (0 ms)`,
  });
  assert.equal(fs.existsSync(marker), false, 'the program was started');
});

test('scans that share a working folder each read a whole library', async () => {
  // 15 MB, so that a copy takes long enough for other scans to read it.
  const entries = JSON.parse(fs.readFileSync(path.join(examples, 'hashes.json'), 'utf8'));
  entries[0].note = 'x'.repeat(15e6);
  const library = path.join(folder, 'large-library.json');
  fs.writeFileSync(library, JSON.stringify(entries));
  const scanner = storedScan();
  const workDir = fs.mkdtempSync(path.join(folder, 'shared-'));
  const scans = await scanTogether(scanDraft, { executable: scanner, workDir, hashes: library }, 8, 10);
  const wrong = scans.filter((scan) => scan.kind !== 'heroes' || !util.isDeepStrictEqual(scan.heroes, storedHeroes()));
  assert.deepEqual(wrong, []);
  assert.deepEqual(fs.readdirSync(workDir).filter((name) => !name.endsWith('.png')), ['hashes.json'], 'a copy was left behind');

  // A library the folder holds already is left as it is; another replaces it.
  const copied = path.join(workDir, 'hashes.json');
  const { ino } = fs.statSync(copied);
  await scanDraft({ executable: scanner, workDir, hashes: library });
  assert.equal(fs.statSync(copied).ino, ino, 'the same library was written again');
  fs.appendFileSync(library, '\n');
  assert.deepEqual(await scanDraft({ executable: scanner, workDir, hashes: library }), { kind: 'heroes', heroes: storedHeroes() });
  assert.ok(fs.readFileSync(copied).equals(fs.readFileSync(library)), 'another library was not copied');
  fs.rmSync(library);
});

test('links planted in the working folder are replaced or refused, never written through', async () => {
  const workDir = fs.mkdtempSync(path.join(folder, 'planted-'));
  const precious = (name) => {
    const file = path.join(folder, name);
    fs.writeFileSync(file, `${name} must stay\n`);
    return file;
  };
  const targets = [precious('precious-library'), precious('precious-strip')];
  fs.symlinkSync(targets[0], path.join(workDir, 'hashes.json'));
  fs.symlinkSync(targets[1], path.join(workDir, 'leftie.png'));
  // A link to nothing: following it would make the file.
  const nowhere = path.join(folder, 'made-through-a-link');
  fs.symlinkSync(nowhere, path.join(workDir, 'righty.png'));

  const scan = await scanDraft({ executable: storedScan(), workDir, hashes: path.join(examples, 'hashes.json') });
  assert.deepEqual(scan, { kind: 'heroes', heroes: storedHeroes() }, 'a strip that cannot be written is skipped');
  for (const target of targets) assert.equal(fs.readFileSync(target, 'utf8'), `${path.basename(target)} must stay\n`);
  assert.equal(fs.existsSync(nowhere), false);
  assert.ok(fs.lstatSync(path.join(workDir, 'hashes.json')).isFile(), 'the link was not replaced by the library');
  assert.equal(fs.readFileSync(path.join(workDir, 'hashes.json'), 'utf8'), fs.readFileSync(path.join(examples, 'hashes.json'), 'utf8'));

  // Even a link to the same library is replaced: what it names may change.
  fs.rmSync(path.join(workDir, 'hashes.json'));
  fs.copyFileSync(path.join(examples, 'hashes.json'), targets[0]);
  fs.symlinkSync(targets[0], path.join(workDir, 'hashes.json'));
  await scanDraft({ executable: storedScan(), workDir, hashes: path.join(examples, 'hashes.json') });
  assert.ok(fs.lstatSync(path.join(workDir, 'hashes.json')).isFile(), 'a link to the same library was kept');
});

// Whether the process PID runs (a zombie has ended).
function running(pid) {
  try {
    return !/^\d+ \(.*\) Z /.test(fs.readFileSync(`/proc/${pid}/stat`, 'utf8'));
  } catch {
    return false;
  }
}

async function ended(pid) {
  for (let tries = 0; tries < 100 && running(pid); tries += 1) await new Promise((r) => setTimeout(r, 20));
  return !running(pid);
}

test('a host that exits mid-scan leaves no program running and no temporary folder', async () => {
  const cases = [
    ['exits', { code: 0 }],
    ['watch', { code: 0 }],
    ['throws', { code: 1 }],
    // Ended by the signal, as without a scan.
    ['SIGTERM', { signal: 'SIGTERM' }],
    ['SIGINT', { signal: 'SIGINT' }],
    ['SIGHUP', { signal: 'SIGHUP' }],
    // A host that handles the signal goes on, its scan too, until it exits.
    ['listens', { code: 7, stdout: 'still scanning\n' }],
    // A working folder of the host's is kept.
    ['exits', { code: 0 }, fs.mkdtempSync(path.join(folder, 'hosts-own-'))],
  ];
  for (const [how, expected, workDir = ''] of cases) {
    const temporary = fs.mkdtempSync(path.join(folder, 'tmp-'));
    const host = spawn(process.execPath, [path.join(__dirname, '..', 'lib', 'exiting-host.js'),
      require.resolve('../../draftcore/scanner'), how, temporary, path.join(examples, 'hashes.json'), workDir]);
    let stdout = '';
    host.stdout.on('data', (chunk) => { stdout += chunk; });
    host.stderr.resume();
    const [code, signal] = await new Promise((resolve) => host.on('close', (...end) => resolve(end)));
    const what = `${how} ${workDir}`;
    assert.deepEqual({ code, signal, stdout }, { code: null, signal: null, stdout: '', ...expected }, what);
    assert.ok(await ended(Number(fs.readFileSync(path.join(temporary, 'program.pid'), 'utf8'))), `${what}: the program still runs`);
    assert.deepEqual(fs.readdirSync(temporary), ['program.pid'], `${what}: left behind`);
    if (workDir) assert.ok(fs.existsSync(path.join(workDir, 'hashes.json')), 'the host\'s folder was removed');
  }
});

test('a working folder that is not an existing folder rejects, naming it', async () => {
  const scanner = printing(`${JSON.stringify(tenNames)}\n`);
  const missing = path.join(folder, 'no-such-folder');
  await assert.rejects(scanDraft({ executable: scanner, workDir: missing }),
    { code: 'ENOENT', message: `the working folder ${missing} cannot be used: it does not exist` });
  const file = path.join(folder, 'a-file');
  fs.writeFileSync(file, '');
  await assert.rejects(scanDraft({ executable: scanner, workDir: file }),
    { code: 'ENOTDIR', message: `the working folder ${file} cannot be used: it is not a folder` });
  await assert.rejects(watchDraft({ executable: scanner, workDir: missing }).next(), { code: 'ENOENT' });
});

test('watchDraft yields once per change, one scan at a time, in one working folder', async () => {
  const state = path.join(folder, 'watched-state');
  const runs = path.join(folder, 'watched-runs');
  const lock = path.join(folder, 'watched-lock');
  fs.writeFileSync(runs, '');
  // Prints what the state file holds (its exit status, a diagnostic line,
  // then its output, where WORKDIR stands for its working folder); counts its
  // runs and fails, which the watch would yield, when another run of it is
  // going on.
  const scanner = program(`mkdir '${lock}' 2>/dev/null || { echo two at once >&2; exit 3; }
    echo run >> '${runs}'; sleep 0.01
    { read -r status; read -r diagnostic; sed "s|WORKDIR|$PWD|"; } < '${state}'
    printf '%s' "$diagnostic" >&2; rmdir '${lock}'; exit "$status"`);
  const show = (status, diagnostic, output) => {
    fs.writeFileSync(`${state}.new`, `${status}\n${diagnostic}\n${output}`);
    fs.renameSync(`${state}.new`, state);
  };
  const runCount = () => fs.readFileSync(runs, 'utf8').split('\n').length - 1;
  const detailed = (names, slots) => [0, '', `${JSON.stringify({ heroes: ['WORKDIR', ...names], slots })}\n`];
  const nineSlots = tenSlots.slice(1);
  const firstSlot = slot('WORKDIR', 'sure');
  // Those marked new must be yielded, the others not.
  const steps = [
    { new: true, shows: detailed(tenNames.slice(1), [firstSlot, ...nineSlots]) },
    { new: false, shows: detailed(tenNames.slice(1), [firstSlot, ...nineSlots.map((s) => ({ ...s, score: s.score + 1 }))]) },
    { new: true, shows: detailed(tenNames.slice(1), [firstSlot, ...nineSlots.map((s) => ({ ...s, verdict: 'empty' }))]) },
    { new: true, shows: detailed(['Axe', ...tenNames.slice(2)], [firstSlot, ...nineSlots.map((s) => ({ ...s, verdict: 'empty' }))]) },
    { new: true, shows: [0, '', 'windowNotFound\n'] },
    { new: true, shows: [0, '', 'screen size 1000x1600 is unsupport\nresolutionUnsupported\n'] },
    { new: true, shows: [0, '', 'screen size 900x1600 is unsupport\nresolutionUnsupported\n'] },
    { new: true, shows: [101, 'pickscope: Failed to open file at default path: No such file or directory', ''] },
    { new: false, shows: [101, 'pickscope: Failed to open file at default path: Permission denied', ''] },
    { new: true, shows: [101, 'pickscope: Failed to get heroes', ''] },
  ];
  // Moves to the next step once the watch has scanned this one three times,
  // while the host only reads what the watch yields.
  const controller = new AbortController();
  let step = 0;
  let shownAt = runCount();
  show(...steps[0].shows);
  const driver = setInterval(() => {
    if (runCount() < shownAt + 3) return;
    step += 1;
    if (step === steps.length) {
      clearInterval(driver);
      controller.abort();
      return;
    }
    shownAt = runCount();
    show(...steps[step].shows);
  }, 5);
  const seen = [];
  for await (const scan of watchDraft({ executable: scanner, details: true, intervalMs: 10, signal: controller.signal })) {
    seen.push(scan);
  }

  const summary = (scan) => (scan.kind === 'heroes' ? [scan.heroes[1], scan.slots[1].verdict]
    : scan.kind === 'failed' ? scan.reason : scan.height ?? scan.kind);
  assert.deepEqual(seen.map(summary), [['Lina', 'unsure'], ['Lina', 'empty'], ['Axe', 'empty'], 'windowNotFound',
    1000, 900, 'libraryMissing', 'noHeroes']);
  const folders = new Set(seen.filter((scan) => scan.kind === 'heroes').map((scan) => scan.heroes[0]));
  assert.equal(folders.size, 1, 'one working folder for the whole watch');
  assert.ok([...folders][0].startsWith(fs.realpathSync(os.tmpdir())));
  assert.equal(fs.existsSync([...folders][0]), false, 'the working folder was left behind');
});

test('watchDraft ends at once when aborted between scans; a bad interval is refused', async () => {
  // A watch aborted while it waits for the next scan ends without another.
  const slow = new AbortController();
  const once = watchDraft({ executable: printing('windowNotFound\n'), intervalMs: 60000, signal: slow.signal });
  assert.deepEqual((await once.next()).value, { kind: 'windowNotFound' });
  const ended = once.next();
  setTimeout(() => slow.abort(), 50);
  const started = Date.now();
  assert.deepEqual(await ended, { done: true, value: undefined });
  assert.ok(Date.now() - started < 10000);
  await assert.rejects(watchDraft({ executable: printing(''), intervalMs: -1 }).next(), RangeError);
});

test('a time limit beyond the longest timer is no limit; one that is not a time is refused', async () => {
  const scanner = printing(`${JSON.stringify(tenNames)}\n`);
  for (const timeoutMs of [2 ** 31, Infinity]) {
    assert.deepEqual(await scanDraft({ executable: scanner, timeoutMs }), { kind: 'heroes', heroes: tenNames }, String(timeoutMs));
  }
  for (const timeoutMs of [-1, NaN, '300']) {
    await assert.rejects(scanDraft({ executable: scanner, timeoutMs }), RangeError, String(timeoutMs));
    await assert.rejects(findWindow('x', { executable: scanner, timeoutMs }), RangeError, String(timeoutMs));
  }
});

test('options left out or null count as none; options or a title of another type are refused', async () => {
  const library = path.join(examples, 'hashes.json');
  for (const options of [undefined, null]) {
    assert.equal((await checkLibrary(library, options)).sound, true, String(options));
    assert.equal(typeof (await scanDraft(options)).kind, 'string', String(options));
    const watch = watchDraft(options);
    assert.equal(typeof (await watch.next()).value.kind, 'string', String(options));
    await watch.return();
  }
  const scanner = printing('[1,2,3,4]\n');
  for (const options of [5, 'fast', true, () => {}]) {
    const refused = { name: 'TypeError', message: new RegExp(`takes its options as an object, not ${typeof options}$`) };
    await assert.rejects(scanDraft(options), refused);
    await assert.rejects(watchDraft(options).next(), refused);
    await assert.rejects(findWindow('x', options), refused);
    await assert.rejects(checkLibrary(library, options), refused);
    await assert.rejects(buildLibrary(folder, path.join(folder, 'x.json'), options), refused);
  }
  for (const title of [undefined, null, 5]) {
    await assert.rejects(findWindow(title, { executable: scanner }),
      { name: 'TypeError', message: `findWindow takes the window's title as a string, not ${typeof title}` });
  }
});

test('supportedSizes lists the rows of the scanner\'s layout table', () => {
  const tool = path.join(__dirname, '..', '..', 'build', 'native', 'tools', 'pickscope-scan');
  const listed = spawnSync(tool, ['--sizes'], { encoding: 'utf8' });
  assert.equal(listed.status, 0, `${tool}: ${listed.error ?? listed.stderr}`);
  assert.deepEqual(supportedSizes().map(({ width, height }) => `${width}x${height}\n`).join(''), listed.stdout);
  const sizes = supportedSizes();
  sizes[0].width = 1;
  assert.equal(supportedSizes()[0].width, 1366, 'each call gives a fresh list');
});

test('the README\'s window and portrait sizes are the sizes a scan cuts', () => {
  const rows = tableAfter('portrait-sizes', 'table of portrait sizes').filter((line) => /^\| \d/.test(line));
  const documented = new Map(rows.flatMap((row) => {
    const cells = row.split('|').map((cell) => cell.trim()).filter(Boolean);
    return [[cells[0], cells[1]], [cells[2], cells[3]]];
  }));
  const sizes = supportedSizes().map(({ width, height }) => `${width}x${height}`);
  assert.deepEqual([...documented.keys()].sort(), [...sizes].sort(), 'one row per supported size');
  const tool = path.join(__dirname, '..', '..', 'build', 'native', 'tools', 'pickscope-scan');
  for (const size of sizes) {
    const dir = fs.mkdtempSync(path.join(folder, 'portrait-'));
    const run = spawnSync(tool, [path.join(examples, 'captures', `${size}.png`), size,
      '--library', path.join(examples, 'hashes.json')], { cwd: dir, encoding: 'utf8' });
    assert.equal(run.status, 0, `${size}: ${run.error ?? run.stderr}`);
    const header = fs.readFileSync(path.join(dir, 'k1pf1.png')).subarray(16, 24);
    assert.equal(documented.get(size), `${header.readUInt32BE(0)}x${header.readUInt32BE(4)}`, size);
  }
});

const libraryTool = { executable: nativeBuildProgram('pickscope-hashes') };

test('checkLibrary reports the faults, warnings and summary of pickscope-hashes check', async () => {
  assert.deepEqual(await checkLibrary(path.join(examples, 'hashes.json'), libraryTool), {
    kind: 'checked', sound: true, faults: [], warnings: [],
    summary: '13 entries of 12 heroes; pictures per hero: 1 (11 heroes), 2 (1 hero); 0 faults, 0 warnings',
  });
  const broken = await checkLibrary(path.join(__dirname, '..', 'pickscope', 'data', 'broken_library.json'), libraryTool);
  assert.deepEqual([broken.kind, broken.sound, broken.faults.length, broken.warnings.length], ['checked', false, 2, 1]);
  assert.match(broken.faults[0], /^entry 2 "coral-knight.png": couldn't re-hash: /);
  const missing = await checkLibrary(path.join(folder, 'no-such-library.json'), libraryTool);
  assert.deepEqual([missing.sound, missing.faults.length, missing.summary], [false, 1, 'not a library; 1 fault, 0 warnings']);
  // Output the tool never prints is a failure.
  for (const [stdout, status] of [['fault: x\n', 1], ['summary: x\n', 2], ['summary: x', 0]]) {
    const result = await checkLibrary('lib.json', { executable: printing(stdout, '', status) });
    assert.deepEqual([result.kind, result.reason], ['failed', 'other'], stdout);
  }
});

test('buildLibrary writes the library of a folder and names what it skipped', async () => {
  const heroes = fs.mkdtempSync(path.join(folder, 'heroes-'));
  for (const file of fs.readdirSync(path.join(examples, 'heroes'))) {
    fs.copyFileSync(path.join(examples, 'heroes', file), path.join(heroes, file));
  }
  fs.writeFileSync(path.join(heroes, 'notes.txt'), 'not a portrait\n');
  const out = path.join(folder, 'built.json');
  const built = await buildLibrary(path.relative(process.cwd(), heroes), out, libraryTool);
  assert.deepEqual(built, {
    kind: 'built', file: out, entries: 13, skipped: [{ file: path.join(heroes, 'notes.txt'), reason: 'not a .png file' }],
  });
  assert.equal(fs.readFileSync(out, 'utf8'), fs.readFileSync(path.join(examples, 'hashes.json'), 'utf8'));

  fs.writeFileSync(path.join(heroes, 'broken.png'), 'not a PNG');
  const refused = await buildLibrary(heroes, path.join(folder, 'refused.json'), libraryTool);
  assert.deepEqual([refused.kind, refused.reason, refused.status], ['failed', 'other', 1]);
  assert.match(refused.diagnostic, /broken\.png: not a readable PNG[^]*nothing written/);
  assert.equal(fs.existsSync(path.join(folder, 'refused.json')), false);
});

test('programPath names an existing program of this platform, or null', () => {
  for (const name of ['pickscope', 'framespot', 'pickscope-hashes']) {
    const file = programPath(name);
    assert.ok(file === null || fs.existsSync(file), `${name}: ${file}`);
  }
});
