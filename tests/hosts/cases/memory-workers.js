'use strict';
// Resident memory over many workers: nothing of an environment that ended
// stays, neither the buffers of results alive when it ended nor the state of
// a call still in flight when it was terminated.
const assert = require('node:assert/strict');
const { check, figure, collect, rss, mib, draftText, startWorker } = require('./harness');

const text = draftText('full-125');
// What a host may keep per worker it started (its own memory, not the
// addon's): far below the 2 to 3 MiB a worker's results and calls hold.
const slack = (workers) => 64 * 2 ** 20 + workers * 256 * 2 ** 10;

// Runs `count` workers, four at a time, each through `run`; resident memory
// after the first fifth (the host's own memory warmed up) and after all.
async function residentOver(count, run) {
  let warm = 0;
  for (let started = 0; started < count; started += 4) {
    await Promise.all(Array.from({ length: 4 }, () => run()));
    if (started + 4 === count / 5) {
      collect();
      warm = rss();
    }
  }
  await new Promise((resolve) => setTimeout(resolve, 100));
  collect();
  return { warm, end: rss() };
}

check('100 workers that evaluate and end leave resident memory flat', async () => {
  const { warm, end } = await residentOver(100, async () => {
    const { message, exited } = startWorker('evaluate', text);
    await message;
    assert.equal(await exited, 0);
  });
  figure('100 workers that evaluate and end, resident after 20, after 100', `${mib(warm)}, ${mib(end)}`);
  assert.ok(end - warm <= slack(80), `${mib(warm)} -> ${mib(end)}`);
});

check('200 workers terminated with a call in flight leave resident memory flat', async () => {
  const { warm, end } = await residentOver(200, async () => {
    const { worker, message } = startWorker('in-flight', text);
    await message;
    await worker.terminate();
  });
  figure('200 workers terminated with a call in flight, resident after 40, after 200', `${mib(warm)}, ${mib(end)}`);
  assert.ok(end - warm <= slack(160), `${mib(warm)} -> ${mib(end)}`);
});
