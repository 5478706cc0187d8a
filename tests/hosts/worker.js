'use strict';
// Worker thread of the cases: loads the package in its own environment and,
// by `workerData.mode`:
//   evaluate   evaluates the draft `calls` times, posts the first and last results, ends
//   hold       evaluates it `calls` times, posts the last result and waits, holding every result
//   in-flight  starts processInputAsync of the draft, posts "started" and waits
const { parentPort, workerData } = require('node:worker_threads');
const { processInput, processInputAsync } = require('draftcore');

const { mode, text, calls } = workerData;
if (mode === 'in-flight') {
  processInputAsync(text);
  parentPort.postMessage('started');
  setInterval(() => {}, 1000);
} else {
  const kept = Array.from({ length: calls }, () => processInput(text));
  parentPort.postMessage({ first: kept[0], last: kept.at(-1) });
  if (mode === 'hold') setInterval(() => kept.length, 1000);
}
