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
const { scanDraft, findWindow, programPath } = require('../../draftcore/scanner');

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

const tenNames = ["Nature's", 'Lina', 'Say "hi"', 'back\\slash', 'Ñandú', 'tab\there', '', 'x-2', 'Lion', 'Zeus'];

test('scanDraft reads every outcome of pickscope', async () => {
  const cases = [
    ['windowNotFound\n', 0, '', { kind: 'windowNotFound' }],
    ['screen size 1000x1600 is unsupport\nresolutionUnsupported\n', 0, '', { kind: 'unsupportedResolution', width: 1600, height: 1000 }],
    ['screen size -30x-40 is unsupport\nresolutionUnsupported\n', 0, '', { kind: 'unsupportedResolution', width: -40, height: -30 }],
    [`${JSON.stringify(tenNames)}\n`, 0, '', { kind: 'heroes', heroes: tenNames }],
    ['', 101, 'Failed to get heroes\n', { status: 101, diagnostic: 'Failed to get heroes', output: '' }],
    ['', 101, 'Failed to open file at default path: No such file or directory', { status: 101 }],
    // Anything else is a failure, not a guess.
    [`${JSON.stringify(tenNames.slice(1))}\n`, 0, '', { status: 0 }],
    [`${JSON.stringify(tenNames)}`, 0, '', { status: 0 }],
    ['windowNotFound', 0, '', { status: 0 }],
    ['windowNotFound\n', 3, '', { status: 3 }],
    ['screen size 1000x1600 is unsupport\n', 0, '', { status: 0 }],
    ['', 0, '', { status: 0, output: '' }],
  ];
  for (const [stdout, status, stderr, expected] of cases) {
    const result = await scanDraft({ executable: printing(stdout, stderr, status) });
    const want = 'kind' in expected ? expected : { kind: 'failed', signal: null, timedOut: false, output: stdout, diagnostic: stderr.trim(), ...expected };
    assert.deepEqual(result, want, JSON.stringify(stdout));
  }
});

test('findWindow reads every outcome of framespot', async () => {
  const cases = [
    ['[0,0,1920,1080]\n', { kind: 'found', x: 0, y: 0, width: 1920, height: 1080 }],
    ['[-40,-30,300,200]\n', { kind: 'found', x: -40, y: -30, width: 300, height: 200 }],
    ['Window not found\n', { kind: 'notFound' }],
    ['Error getting window dimensions\n', { kind: 'dimensionsFailed' }],
    ['Usage: wintool <window_name>\n', { kind: 'usage' }],
    ['[1,2,3]\n', { kind: 'failed', status: 0, signal: null, timedOut: false, diagnostic: '', output: '[1,2,3]\n' }],
    ['[0,0,1920,1080]', { kind: 'failed', status: 0, signal: null, timedOut: false, diagnostic: '', output: '[0,0,1920,1080]' }],
  ];
  for (const [output, expected] of cases) {
    assert.deepEqual(await findWindow('Dota 2', { executable: printing(output) }), expected, output);
  }
  assert.deepEqual(await findWindow('x', { executable: printing('', 'framespot: cannot write\n', 101) }),
    { kind: 'failed', status: 101, signal: null, timedOut: false, diagnostic: 'framespot: cannot write', output: '' });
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
  assert.deepEqual(result, { kind: 'failed', status: null, signal: 'SIGKILL', timedOut: true, diagnostic: '', output: 'windowNotFound\n' });
  const pid = Number(fs.readFileSync(pidFile, 'utf8'));
  assert.throws(() => process.kill(pid, 0), { code: 'ESRCH' }, 'the program still runs');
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

test('programPath names an existing program of this platform, or null', () => {
  for (const name of ['pickscope', 'framespot']) {
    const file = programPath(name);
    assert.ok(file === null || fs.existsSync(file), `${name}: ${file}`);
  }
});
