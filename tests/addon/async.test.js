'use strict';
// processInputAsync: the same result, evaluated off the JavaScript thread.
const test = require('node:test');
const assert = require('node:assert/strict');
const { callInChild, runReadingLate, warningDraft } = require('./run-addon');
const { fullDraft, smallDraft } = require('./draft');

const addon = require('../../draftcore');

// Both functions on `text`, each in a fresh Node.js process.
const bothInChild = (text) => ['processInput', 'processInputAsync'].map((fn) => callInChild(fn, text));

test('resolves to what processInput returns, with the same lines on standard error', () => {
  const missingRates = { ...smallDraft(), soloWr: {}, winRateWith: {} };
  for (const text of [JSON.stringify(missingRates), '{}', '[1,']) {
    const [sync, async] = bothInChild(text);
    assert.deepEqual(async, sync);
  }
  assert.match(bothInChild(JSON.stringify(missingRates))[1].stderr, /^(Failed to find [^\n]*\n)+$/);
});

test('many calls in flight settle each with its own result', async () => {
  const texts = Array.from({ length: 24 }, (_, i) => JSON.stringify(i % 4 ? fullDraft(5 + i) : smallDraft()));
  const results = await Promise.all(texts.map((text) => addon.processInputAsync(text)));
  results.forEach((result, i) => assert.equal(result, addon.processInput(texts[i])));
});

test('calls in flight at once write their warning lines whole, never one inside another', async () => {
  // A pipe takes a large write in pieces as its reader makes room; the
  // pieces of four calls running on four threads must not mix.
  const { status, stderr } = await runReadingLate(`
    const addon = require(process.argv[1]);
    const text = require('fs').readFileSync(0, 'utf8');
    Promise.all([1, 2, 3, 4].map(() => addon.processInputAsync(text)));
  `, JSON.stringify(warningDraft()));
  assert.equal(status, 0);
  const lines = stderr.split('\n');
  assert.equal(lines.pop(), '');
  assert.equal(lines.length, 4 * 6400);
  const broken = lines.filter((line) => !/^Failed to find [^\n]*, is there a new hero\?$/.test(line));
  assert.deepEqual(broken.slice(0, 3), []);
});

test('the JavaScript thread runs on while a large draft is evaluated', async () => {
  const pending = addon.processInputAsync(JSON.stringify(fullDraft(300)));
  let turns = 0;
  let settled = false;
  pending.then(() => { settled = true; });
  while (!settled) {
    await new Promise(setImmediate);
    turns++;
  }
  assert.ok(turns > 1, `${turns} event-loop turns`);
  assert.equal(JSON.parse(await pending).heroes.length, 300);
});

test('an argument that is not a string throws at once, as processInput does', () => {
  assert.throws(() => addon.processInputAsync(), { code: 'StringExpected', message: /^The argument of `processInputAsync` is undefined, not a string/ });
  assert.throws(() => addon.processInputAsync(5), { code: 'StringExpected', message: /is a number, not a string/ });
  assert.throws(() => addon.processInputAsync(['{}']), { code: 'StringExpected', message: /is an object, not a string/ });
});

test('the argument reads as processInput reads it whatever its characters', async () => {
  // The call takes the text as UTF-16 and converts it itself: names of one,
  // two, three and four bytes in UTF-8, and lone surrogates (put in raw, as
  // JSON.stringify would escape them), which read as U+FFFD.
  const renamed = {
    'Hero 0': `H\u00e9ro${'\u2192'.repeat(40)}`, 'Hero 1': '\u{1F600}'.repeat(20),
    'Hero 2': 'L\uD800\uDC00\uDBFF', 'Hero 3': '\uDC00S',
  };
  const text = Object.entries(renamed).reduce(
    (json, [from, to]) => json.replaceAll(`"${from}"`, `"${to}"`), JSON.stringify(fullDraft(20)));
  const expected = addon.processInput(text);
  assert.ok(expected.includes('"L\u{10000}\uFFFD"') && expected.includes('"\uFFFDS"'));
  assert.equal(await addon.processInputAsync(text), expected);
});
