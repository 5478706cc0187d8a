'use strict';
// Stress: thousands of hostile drafts in one process and several threads
// calling processInput at once. No call may crash the host; every call
// returns a document or "Pickerfailure" with exactly one line on standard
// error; resident memory stays flat once warm. Each run is a child process,
// so that its standard error can be read whole.
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { spawnSync } = require('node:child_process');

const seed = Number(process.env.DRAFTCORE_STRESS_SEED ?? 20261216);

function runChild(args, stderr = 'pipe') {
  const child = spawnSync(process.execPath, ['--expose-gc', path.join(__dirname, 'stress-child.js'), ...args], {
    encoding: 'utf8', maxBuffer: 1 << 30, stdio: ['ignore', 'pipe', stderr],
  });
  assert.equal(child.signal, null, `the child died of ${child.signal}: ${child.stderr?.slice(-2000)}`);
  assert.equal(child.status, 0, child.stderr?.slice(-2000));
  return { report: JSON.parse(child.stdout), stderr: child.stderr };
}

// What each call wrote on standard error, by the markers the child wrote
// before every call.
function linesPerCall(stderr) {
  return stderr.split(/\u0001call \d+:\d+\n/).slice(1);
}

test('thousands of random, broken, truncated and oversized drafts in one process', () => {
  const count = 2500;
  const rounds = 4;
  const { report, stderr } = runChild(['rounds', seed, count, rounds]);
  const written = linesPerCall(stderr);
  assert.equal(written.length, count * rounds);

  const kinds = { document: 0, failure: 0 };
  report.outcomes.forEach((outcome, i) => {
    kinds[outcome.kind] += 1;
    assert.ok(outcome.valid, `call ${i}: the output is not a JSON document`);
    if (outcome.kind === 'failure') {
      assert.match(written[i], /^Failed to parse the draft input: [^\n]* at line \d+ column \d+\n$/, `call ${i}`);
    } else {
      assert.match(written[i], /^(Failed to find [^\n]*, is there a new hero\?\n)*$/, `call ${i}`);
    }
  });
  // Later rounds write exactly what the first did.
  for (let round = 1; round < rounds; round += 1) {
    assert.deepEqual(written.slice(round * count, (round + 1) * count), written.slice(0, count), `round ${round}`);
  }
  assert.ok(kinds.document > count / 10 && kinds.failure > count / 10, JSON.stringify(kinds));

  // After the first round, memory may move with the garbage collector's
  // choices, the allocator's high-water mark and the result buffers the addon
  // keeps for reuse (up to 80 MiB), by some tens of MiB either way from round
  // to round, but must not grow with the calls: the last round stays near
  // the highest of the warm rounds before it.
  const [, ...warm] = report.rss;
  const growth = warm[warm.length - 1] - Math.max(...warm.slice(0, -1));
  assert.ok(growth < 96 * 2 ** 20, `resident memory grew by ${growth} bytes in the last round: ${report.rss}`);
});

test('several worker threads calling processInput at once get what one thread gets', () => {
  const { report } = runChild(['workers', seed + 1, 400, 4], 'ignore');
  assert.deepEqual(report.differing, [[], [], [], []]);
});

test('a draft whose missing win rates write 4 × 10^8 warning lines answers in bounded memory', () => {
  const { report } = runChild(['flood', 20000], 'ignore');
  assert.equal(report.kind, 'document');
  assert.ok(report.maxRssKb < 1 << 20, `peak resident memory ${report.maxRssKb} kB`);
});
