'use strict';
// Worker threads: each environment loads the addon and calls it at once with
// the others.
const assert = require('node:assert/strict');
const { check, collect, draftText, startWorker } = require('./harness');
const { processInput } = require('draftcore');

const text = draftText('full-125');
const expected = processInput(text);

check('4 workers call processInput at once, with the results of the main thread', async () => {
  const workers = Array.from({ length: 4 }, () => startWorker('evaluate', text, 10));
  for (const { message } of workers) {
    const { first, last } = await message;
    assert.equal(first, expected);
    assert.equal(last, expected);
  }
  assert.deepEqual(await Promise.all(workers.map(({ exited }) => exited)), [0, 0, 0, 0]);
});

check('workers terminated while their results are alive, or with a call in flight, take nothing down', async () => {
  for (const mode of ['hold', 'in-flight', 'hold', 'in-flight']) {
    const { worker, message } = startWorker(mode, text, 5);
    await message;
    await worker.terminate();
  }
  collect();
  assert.equal(processInput(text), expected);
});
