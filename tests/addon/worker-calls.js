'use strict';
// Worker-thread helper for the hand-over tests: loads the addon in its own
// environment and evaluates the text it is given `calls` times, posting the
// first and last result. With `keepAlive` it holds every result and waits to
// be terminated, so that its environment ends while V8 still has strings
// over the addon's buffers.
const { parentPort, workerData } = require('node:worker_threads');
const addon = require('../../draftcore');

const { text, calls, keepAlive } = workerData;
const kept = [];
for (let i = 0; i < calls; i++) kept.push(addon.processInput(text));
parentPort.postMessage({ first: kept[0], last: kept.at(-1) });
if (keepAlive) setInterval(() => kept.length, 1000);
else kept.length = 0;
