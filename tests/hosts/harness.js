'use strict';
// The checks of the host matrix's cases, in whichever runtime runs them
// (Node.js, Bun or Deno), so without node:test: a case file registers checks
// with `check(NAME, BODY)`, which then run one after another. Each prints
// "ok - NAME", or "not ok - NAME" and its details indented, and the run ends
// with "# done", by which the matrix knows that the file ran to its end, and
// the process's exit.
// `figure(NAME, VALUE)` prints "# NAME: VALUE" for the matrix's report.
const fs = require('node:fs');
const path = require('node:path');

const checks = [];

function check(name, body) {
  checks.push({ name, body });
}

// Written at once, since the run ends with process.exit.
const say = (text) => fs.writeSync(1, text);

function figure(name, value) {
  say(`# ${name}: ${value}\n`);
}

// A full collection, as far as the runtime lets a script ask for one (Node.js
// and Deno run with --expose-gc).
function collect() {
  if (globalThis.Bun) globalThis.Bun.gc(true);
  else globalThis.gc();
}

const rss = () => process.memoryUsage().rss;
const mib = (bytes) => `${(bytes / 2 ** 20).toFixed(1)} MiB`;

// A draft the matrix wrote into the host folder (drafts/NAME.json), as text.
const draftText = (name) => fs.readFileSync(path.join(__dirname, 'drafts', `${name}.json`), 'utf8');

// Starts worker.js in MODE on the text: the worker, its first message and its exit code.
function startWorker(mode, text, calls = 1) {
  const { Worker } = require('node:worker_threads');
  const worker = new Worker(path.join(__dirname, 'worker.js'), { workerData: { mode, text, calls } });
  const message = new Promise((resolve, reject) => {
    worker.once('message', resolve);
    worker.once('error', reject);
  });
  const exited = new Promise((resolve) => worker.once('exit', resolve));
  return { worker, message, exited };
}

setTimeout(async () => {
  for (const { name, body } of checks) {
    try {
      await body();
      say(`ok - ${name}\n`);
    } catch (error) {
      const details = String(error && error.stack || error).split('\n').map((line) => `    ${line}`).join('\n');
      say(`not ok - ${name}\n${details}\n`);
    }
  }
  say('# done\n');
  process.exit(0);  // whatever a check left running
}, 0);

module.exports = { check, figure, collect, rss, mib, draftText, startWorker };
