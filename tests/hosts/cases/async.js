'use strict';
// processInputAsync: many calls in flight, and the JavaScript thread free
// while a large draft is evaluated.
const assert = require('node:assert/strict');
const { check, draftText } = require('./harness');
const { processInput, processInputAsync } = require('draftcore');

check('50 calls in flight settle each with its own result', async () => {
  const texts = ['example', 'unicode', 'warnings', 'full-125', 'malformed'].map(draftText);
  const calls = Array.from({ length: 50 }, (_, i) => texts[i % texts.length]);
  const results = await Promise.all(calls.map((text) => processInputAsync(text)));
  results.forEach((result, i) => assert.equal(result, processInput(calls[i]), `call ${i}`));
});

check('the JavaScript thread runs on while a 500-hero draft is evaluated', async () => {
  const pending = processInputAsync(draftText('full-500'));
  let settled = false;
  let turns = 0;
  pending.then(() => { settled = true; });
  while (!settled) {
    await new Promise((resolve) => setTimeout(resolve, 0));
    turns++;
  }
  assert.ok(turns > 1, `${turns} event-loop turns`);
  assert.equal(JSON.parse(await pending).heroes.length, 500);
});
