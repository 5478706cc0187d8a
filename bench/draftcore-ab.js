'use strict';
// Compares builds of the addon where the benchmark measures them: each call
// right after the host's own JSON work, the coldest place of a round. One
// process loads every build and gives them rounds in turn, so a machine that
// slows down or speeds up midway slows them all alike; each build's (a) is
// set against the host job of its own rounds.
// Usage: node bench/draftcore-ab.js [--heroes N] [--rounds R] [--any-output] A.node B.node [...]
const { performance } = require('node:perf_hooks');
const path = require('node:path');
const { draft } = require('./draft');

const usage = 'usage: node bench/draftcore-ab.js [--heroes N] [--rounds R] [--any-output] A.node B.node [...]\n' +
  '  --heroes N     draft size (default 125)\n' +
  '  --rounds R     timed rounds per build (default 400)\n' +
  '  --any-output   time builds whose results differ (for bounds on an idea), instead of refusing them\n';

function parseArguments(argv) {
  const options = { heroes: 125, rounds: 400, anyOutput: false, files: [] };
  for (let i = 0; i < argv.length; i++) {
    const arg = argv[i];
    if (arg === '--help') return { help: true };
    if (arg === '--any-output') {
      options.anyOutput = true;
    } else if (arg === '--heroes' || arg === '--rounds') {
      const value = Number(argv[++i]);
      if (!Number.isInteger(value) || value < 1) throw new Error(`${arg} needs a whole number of at least 1`);
      options[arg.slice(2)] = value;
    } else if (arg.startsWith('--')) {
      throw new Error(`unknown option ${arg}`);
    } else {
      options.files.push(path.resolve(arg));
    }
  }
  if (options.files.length < 2) throw new Error('give at least two builds to compare');
  return options;
}

const median = (values) => [...values].sort((x, y) => x - y)[values.length >> 1];

function compare({ heroes, rounds, anyOutput, files }) {
  const engines = files.map((file) => require(file));
  const text = JSON.stringify(draft(heroes));
  const result = engines[0].processInput(text);
  if (result === 'Pickerfailure') throw new Error('the draft was rejected');
  files.forEach((file, k) => {
    if (!anyOutput && engines[k].processInput(text) !== result)
      throw new Error(`${file} gives another result than ${files[0]} (--any-output times it all the same)`);
  });
  const outputObject = JSON.parse(result);
  const addon = files.map(() => []);
  const host = files.map(() => []);
  const warmUp = 20 * files.length;
  const total = warmUp + rounds * files.length;
  const showProgress = process.stderr.isTTY;
  for (let i = 0; i < total; i++) {
    const k = i % files.length;
    const start = performance.now();
    JSON.stringify(outputObject) && JSON.parse(text);
    const hostDone = performance.now();
    engines[k].processInput(text);
    const addonDone = performance.now();
    // The host reads the result, as the benchmark's rounds do.
    JSON.parse(engines[k].processInput(text));
    if (i >= warmUp) {
      host[k].push(hostDone - start);
      addon[k].push(addonDone - hostDone);
    }
    if (showProgress && (i + 1) % 200 === 0) process.stderr.write(`\r${i + 1}/${total} rounds`);
  }
  if (showProgress) process.stderr.write('\r\x1b[K');

  console.log(`${heroes} heroes, ${rounds} rounds per build; medians`);
  console.log(['build', '(a) addon', '(b) host', 'a/b', 'a vs first'].map((h, i) => (i === 0 ? h.padEnd(32) : h.padStart(12))).join(''));
  const firstA = median(addon[0]);
  files.forEach((file, k) => {
    const a = median(addon[k]);
    const b = median(host[k]);
    const change = k === 0 ? '' : `${a >= firstA ? '+' : ''}${((a / firstA - 1) * 100).toFixed(1)} %`;
    console.log([path.relative(process.cwd(), file).padEnd(32), `${a.toFixed(3)} ms`.padStart(12),
                 `${b.toFixed(3)} ms`.padStart(12), (a / b).toFixed(3).padStart(12), change.padStart(12)].join(''));
  });
}

try {
  const options = parseArguments(process.argv.slice(2));
  if (options.help) {
    process.stdout.write(usage);
  } else {
    compare(options);
  }
} catch (error) {
  process.stderr.write(`draftcore-ab: ${error.message}\n${usage}`);
  process.exitCode = 2;
}
