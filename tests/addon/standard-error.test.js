'use strict';
// Standard error that nobody reads never stops the host. A host started by
// a parent that pipes its standard error and never reads it (common for apps
// that spawn helpers) fills the pipe with warning lines; its calls must
// still finish, its thread pool stay free and its exit come on time, and a
// reader that comes late gets whole lines and a count of those left out.
const test = require('node:test');
const assert = require('node:assert/strict');
const { spawn } = require('node:child_process');
const { once } = require('node:events');
const { scriptArguments, warningDraft } = require('./run-addon');

// The example draft with one enemy pick missing from every win-rate table:
// 23 warning lines, 1.8 kB, per call.
function missingEnemyDraft() {
  const draft = structuredClone(require('../../examples/draft/draft.json'));
  const [missing] = draft.enemyCurrentTeam;
  delete draft.soloWr[missing];
  for (const table of [draft.winRateAgainst, draft.winRateWith]) {
    delete table[missing];
    for (const row of Object.values(table)) delete row[missing];
  }
  return draft;
}

// Runs SCRIPT in a fresh Node.js process (the addon's folder as
// process.argv[1], TEXT on standard input, which it reads first) whose
// standard error is a pipe left unread until its standard output says
// "calls done"; then read to the end when `readLate`. Resolves to the exit
// status, the standard output and what arrived on standard error; rejects
// if the process is not gone after `seconds` (it is killed then).
async function runUnread(script, text, { readLate = false, seconds = 60 } = {}) {
  const child = spawn(process.execPath, scriptArguments(script), { stdio: ['pipe', 'pipe', 'pipe'] });
  const closed = once(child, 'close');
  child.stdin.end(text);
  let stdout = '';
  let stderr = '';
  child.stdout.setEncoding('utf8').on('data', (piece) => {
    stdout += piece;
    if (readLate && stdout.includes('calls done')) child.stderr.resume();
  });
  child.stderr.setEncoding('utf8').on('data', (piece) => { stderr += piece; }).pause();
  const timer = setTimeout(() => child.kill('SIGKILL'), seconds * 1000);
  const [status, signal] = await closed;
  clearTimeout(timer);
  assert.equal(signal, null, `the host did not finish within ${seconds} s; it wrote: ${stdout}`);
  return { status, stdout, stderr };
}

// What the host scripts share: the addon, the draft from standard input.
const prelude = `
  const addon = require(process.argv[1]);
  const text = require('fs').readFileSync(0, 'utf8');
`;

test('calls finish and the host exits while its standard error is never read', async () => {
  const cases = [
    { name: 'processInput, then process.exit', script: `
        for (let i = 0; i < 300; i++) addon.processInput(text);
        console.log('calls done');
        process.exit(0);` },
    { name: 'processInputAsync one by one and at once, the pool free for the host, then process.exit', script: `
        (async () => {
          for (let i = 0; i < 100; i++) await addon.processInputAsync(text);
          await Promise.all(Array.from({ length: 200 }, () => addon.processInputAsync(text)));
          await require('fs').promises.readFile(require('path').join(process.argv[1], 'index.js'));
          console.log('calls done');
          process.exit(0);
        })();` },
    { name: 'processInputAsync, the event loop then ending', script: `
        Promise.all(Array.from({ length: 300 }, () => addon.processInputAsync(text)))
          .then(() => console.log('calls done'));` },
    { name: 'worker threads calling processInput', script: `
        const { Worker } = require('worker_threads');
        const work = 'const addon = require(' + JSON.stringify(process.argv[1]) + '); ' +
          'for (let i = 0; i < 100; i++) addon.processInput(require("worker_threads").workerData);';
        Promise.all([1, 2, 3].map(() => new Promise((resolve) => new Worker(work, { eval: true, workerData: text })
          .on('exit', resolve)))).then(() => { console.log('calls done'); process.exit(0); });` },
  ];
  for (const { name, script } of cases) {
    const { status, stdout } = await runUnread(prelude + script, JSON.stringify(missingEnemyDraft()));
    assert.equal(status, 0, name);
    assert.equal(stdout, 'calls done\n', name);
  }
});

test('a reader that comes late gets whole lines, and a count of those left out', async () => {
  // 40 calls of 6,400 lines (16 MB) while nobody reads: more than is held.
  const calls = 40;
  const { status, stdout, stderr } = await runUnread(prelude + `
    (async () => {
      for (let i = 0; i < ${calls / 2}; i++) addon.processInput(text);
      await Promise.all(Array.from({ length: ${calls / 2} }, () => addon.processInputAsync(text)));
      console.log('calls done');
    })();`, JSON.stringify(warningDraft()), { readLate: true });
  assert.equal(status, 0);
  assert.equal(stdout, 'calls done\n');
  const lines = stderr.split('\n');
  assert.equal(lines.pop(), '', 'the last line is whole');
  const counted = lines.pop().match(/^(\d+) warning lines were not written: standard error is not being read$/);
  assert.ok(counted, 'the count of the lines left out ends the output');
  const broken = lines.filter((line) => !/^Failed to find [^\n]*, is there a new hero\?$/.test(line));
  assert.deepEqual(broken.slice(0, 3), []);
  assert.equal(lines.length + Number(counted[1]), calls * 6400);
  assert.ok(lines.length > 0);
});
