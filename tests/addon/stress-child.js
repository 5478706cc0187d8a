'use strict';
// Child process of the stress test. Mode "rounds": calls processInput on the
// hostile texts round after round on one thread, writing a marker line to
// standard error before each call so that the parent can tell every call's
// lines apart (both writes are synchronous on file descriptor 2), and reports
// each call's outcome and the resident memory after each round. Mode
// "workers": several worker threads evaluate the same texts at once; their
// outputs are compared with this thread's. Mode "flood": one valid draft whose missing win rates write
// some 4 × 10^8 warning lines.
const fs = require('node:fs');
const { Worker, isMainThread, parentPort, workerData } = require('node:worker_threads');
const { hostileTexts } = require('./hostile-drafts');
const { smallDraft } = require('./draft');
const addon = require('../../draftcore');

const kind = (output) => (output === 'Pickerfailure' ? 'failure' : 'document');

function rounds(seed, count, roundCount) {
  const texts = hostileTexts(seed, count);
  const outcomes = [];
  const rss = [];
  for (let round = 0; round < roundCount; round += 1) {
    texts.forEach((text, i) => {
      fs.writeSync(2, `\u0001call ${round}:${i}\n`);
      const output = addon.processInput(text);
      if (round === 0) outcomes.push({ kind: kind(output), valid: kind(output) === 'failure' || isObject(output) });
    });
    global.gc();
    rss.push(process.memoryUsage().rss);
  }
  return { outcomes, rss };
}

function isObject(text) {
  try {
    const value = JSON.parse(text);
    return typeof value === 'object' && value !== null && !Array.isArray(value);
  } catch {
    return false;
  }
}

// Reports, per thread, the calls whose output differs from this thread's.
async function workers(seed, count, threads) {
  const texts = hostileTexts(seed, count);
  const results = await Promise.all(Array.from({ length: threads }, () => new Promise((resolve, reject) => {
    const worker = new Worker(__filename, { workerData: { texts } });
    worker.once('message', resolve);
    worker.once('error', reject);
  })));
  const alone = texts.map((text) => addon.processInput(text));
  return { differing: results.map((outputs) => outputs.flatMap((output, i) => (output === alone[i] ? [] : [i]))) };
}

function flood(teamSize) {
  const names = Array.from({ length: teamSize }, (_, i) => `Name${i}`);
  const draft = { ...smallDraft(), playerCurrentTeam: names, winRateAgainst: {}, winRateWith: {}, soloWr: {} };
  const output = addon.processInput(JSON.stringify(draft));
  return { kind: kind(output), maxRssKb: process.resourceUsage().maxRSS };
}

if (!isMainThread) {
  parentPort.postMessage(workerData.texts.map((text) => addon.processInput(text)));
} else {
  const [mode, ...args] = process.argv.slice(2);
  const numbers = args.map(Number);
  const run = { rounds: () => rounds(...numbers), workers: () => workers(...numbers), flood: () => flood(...numbers) }[mode];
  Promise.resolve(run()).then((report) => fs.writeSync(1, JSON.stringify(report)));
}
