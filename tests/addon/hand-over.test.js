'use strict';
// How results reach JavaScript: over the addon's own buffers where the host
// has external strings, copied where it has not (the draftcore-copying build
// hides them), from several worker threads at once, and with memory that
// stays bounded over many calls.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { Worker } = require('node:worker_threads');
const { spawnSync } = require('node:child_process');
const { fullDraft, smallDraft } = require('./draft');

const addon = require('../../draftcore');
const root = path.join(__dirname, '..', '..');

// The test-only build without external strings, beside this platform's build.
const copyingAddon = path.join(root, 'build', process.platform === 'win32' ? 'windows' : 'native',
  'draftcore-copying.node');

const text = JSON.stringify(fullDraft(60));
const expected = addon.processInput(text);

test('the copying hand-over gives the same strings', { skip: !fs.existsSync(copyingAddon) && 'no copying build' }, () => {
  const copying = require(copyingAddon);
  assert.equal(copying.processInput(text), expected);
  assert.equal(copying.processInput(JSON.stringify(smallDraft())), addon.processInput(JSON.stringify(smallDraft())));
  assert.equal(copying.processInput('{}'), 'Pickerfailure');
});

test('results stay intact while later calls reuse the buffers', () => {
  const small = JSON.stringify(smallDraft());
  const smallResult = addon.processInput(small);
  const held = [];
  for (let i = 0; i < 12; i++) held.push(addon.processInput(i % 3 ? text : small));
  global.gc?.();
  held.forEach((result, i) => assert.equal(result, i % 3 ? expected : smallResult));
  assert.equal(JSON.parse(held[1]).heroes.length, 60);
});

test('the argument is read whole whatever its characters take in UTF-8', () => {
  // Names of three-byte characters, a four-byte one (two UTF-16 units) and a
  // lone surrogate, which reads as U+FFFD (three bytes for one unit; put in
  // raw, as JSON.stringify would escape it): the text's UTF-8 comes close to
  // three bytes per unit, the room the addon makes for it. Read after a
  // longer argument and before a shorter one.
  const renamed = {
    Axe: '\u2192'.repeat(4000), Lina: '\u{1F600}'.repeat(500), Lion: `L\uD800${'\u4E2D'.repeat(300)}`, Sven: 'S',
  };
  const draftText = Object.entries(renamed).reduce(
    (json, [from, to]) => json.replaceAll(`"${from}"`, `"${to}"`), JSON.stringify(smallDraft()));
  addon.processInput(text);
  const names = JSON.parse(addon.processInput(draftText)).heroes.map((h) => h.hero_detail.name).sort();
  const expectedNames = Object.values(renamed).map((name) => name.replace('\uD800', '\uFFFD')).sort();
  assert.deepEqual(names, expectedNames);
  assert.notEqual(addon.processInput(JSON.stringify(smallDraft())), 'Pickerfailure');
});

// Runs a worker that evaluates `text` `calls` times: its message and its exit.
function runWorker(calls, keepAlive = false) {
  const worker = new Worker(path.join(__dirname, 'worker-calls.js'), { workerData: { text, calls, keepAlive } });
  const message = new Promise((resolve, reject) => {
    worker.once('message', resolve);
    worker.once('error', reject);
  });
  const exited = new Promise((resolve) => worker.once('exit', resolve));
  return { worker, message, exited };
}

test('worker threads call processInput at once, each with its own buffers', async () => {
  const workers = Array.from({ length: 4 }, () => runWorker(25));
  for (const { message } of workers) {
    const { first, last } = await message;
    assert.equal(first, expected);
    assert.equal(last, expected);
  }
  assert.deepEqual(await Promise.all(workers.map(({ exited }) => exited)), [0, 0, 0, 0]);
});

test('a worker that ends while its results are alive takes nothing down', async () => {
  for (let round = 0; round < 3; round++) {
    const { worker, message } = runWorker(10, true);
    assert.equal((await message).last, expected);
    await worker.terminate();
  }
  global.gc?.();
  assert.equal(addon.processInput(text), expected);
});

test('resident memory stays bounded over many calls, copied or not', { timeout: 300_000 }, () => {
  const big = JSON.stringify(fullDraft(125));
  const variants = fs.existsSync(copyingAddon) ? ['', copyingAddon] : [''];
  for (const variant of variants) {
    const child = spawnSync(process.execPath, ['-e', `
      const addon = ${variant ? `require(${JSON.stringify(variant)})` : 'require(process.argv[1])'};
      const text = require('fs').readFileSync(0, 'utf8');
      const rss = () => process.memoryUsage().rss;
      for (let i = 0; i < 100; i++) addon.processInput(text);
      const warm = rss();
      let peak = warm;
      for (let i = 0; i < 400; i++) { addon.processInput(text); peak = Math.max(peak, rss()); }
      console.log(JSON.stringify({ warm, peak }));
    `, path.join(root, 'draftcore')], { input: big, encoding: 'utf8', maxBuffer: 1 << 20 });
    assert.equal(child.status, 0, child.stderr);
    const { warm, peak } = JSON.parse(child.stdout);
    // Every call makes a 1 MB result; kept results would add 400 MB.
    assert.ok(peak - warm < 150 * 2 ** 20, `${variant || 'external'}: ${warm} -> ${peak}`);
  }
});
