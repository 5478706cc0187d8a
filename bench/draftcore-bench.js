'use strict';
// How processInput compares with what the host would pay to handle the same
// documents in JavaScript, and how its cost and memory behave.
// Usage (after a native build):
//   node --expose-gc bench/draftcore-bench.js [--quick]
//   node bench/draftcore-bench.js --draft COUNT   prints the draft of COUNT heroes (for profilers)
const { performance } = require('node:perf_hooks');
const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const { draft } = require('./draft');

const quick = process.argv.includes('--quick');
// The addon as the package loads it, and the test-only build that always
// hands the result over by copying (the fallback when the host lacks
// external strings).
const addonPath = require.resolve('../draftcore');
const copyingPath = path.join(__dirname, '..', 'build', 'native', 'draftcore-copying.node');

// Median times of the jobs over `calls` rounds. The jobs alternate, so a busy
// machine slows all alike and their ratios stay meaningful. A job is a
// function, or { setup, run } where only run is timed and gets what setup
// made.
function medianMs(calls, jobs) {
  const runs = jobs.map((job) => (typeof job === 'function' ? { setup: () => undefined, run: job } : job));
  const round = (record) => runs.forEach(({ setup, run }, j) => {
    const input = setup();
    const start = performance.now();
    run(input);
    record(j, performance.now() - start);
  });
  for (let i = 0; i < Math.min(20, calls); i++) round(() => {});  // warm-up
  const times = jobs.map(() => []);
  for (let i = 0; i < calls; i++) round((j, ms) => times[j].push(ms));
  return times.map((list) => list.sort((a, b) => a - b)[Math.floor(list.length / 2)]);
}

const kb = (bytes) => `${(bytes / 1024).toFixed(0)} KiB`;
const ms = (v) => `${v.toFixed(3)} ms`;
const pad = (text, width) => String(text).padStart(width);

// The same characters in a fresh string that V8 built itself (sequential,
// one byte per character when it can), as a result made in JavaScript would be.
const flatCopy = (text) => JSON.parse(JSON.stringify(text));

// Resident memory of `calls` calls in a fresh process: after 500 and after
// all, in a tight loop or yielding to the event loop between calls.
async function memoryRun(addonFile, style, calls) {
  const engine = require(addonFile);
  const text = JSON.stringify(draft(125));
  const rss = () => { global.gc?.(); return process.memoryUsage().rss; };
  const figures = {};
  for (let i = 1; i <= calls; i++) {
    engine.processInput(text);
    if (style === 'yielding') await new Promise((resolve) => setImmediate(resolve));
    if (i === 500 || i === calls) figures[i] = rss();
  }
  process.stdout.write(JSON.stringify(figures));
}

function timingTable(engines) {
  console.log('(a) processInput(text)   (b) JSON.parse(text) + JSON.stringify(outputObject)');
  console.log('(c) JSON.parse(result) against JSON.parse(flat copy of result); medians\n');
  const names = engines.map(({ name }) => name);
  console.log(['heroes', 'input', 'output', ...names.map((n) => `(a) ${n}`), '(b) host',
               ...names.map((n) => `a/b ${n}`), '(c) result', 'flat copy'].map((h, i) => pad(h, i === 0 ? 6 : i < 3 ? 10 : 14)).join(''));
  for (const count of [50, 125, 250, 500]) {
    const text = JSON.stringify(draft(count));
    const result = engines[0].engine.processInput(text);
    if (result === 'Pickerfailure') throw new Error('the benchmark draft was rejected');
    for (const { name, engine } of engines)
      if (engine.processInput(text) !== result) throw new Error(`the ${name} build gives another result`);
    const outputObject = JSON.parse(result);
    const calls = quick ? 20 : Math.max(30, Math.round(40000 / count));
    const engine = engines[0].engine;
    const [host, ...rest] = medianMs(calls, [
      () => JSON.stringify(outputObject) && JSON.parse(text),
      ...engines.map(({ engine: e }) => () => e.processInput(text)),
      // Every round reads a string it has not read before, as a host would.
      { setup: () => engine.processInput(text), run: (fresh) => JSON.parse(fresh) },
      { setup: () => flatCopy(result), run: (copy) => JSON.parse(copy) },
    ]);
    const native = rest.slice(0, engines.length);
    const [parseResult, parseCopy] = rest.slice(engines.length);
    console.log([pad(count, 6), pad(kb(text.length), 10), pad(kb(result.length), 10),
                 ...native.map((v) => pad(ms(v), 14)), pad(ms(host), 14),
                 ...native.map((v) => pad((v / host).toFixed(3), 14)),
                 pad(ms(parseResult), 14), pad(ms(parseCopy), 14)].join(''));
  }
}

function memoryTable(engines) {
  const calls = quick ? 1000 : 5000;
  console.log(`\nresident memory, 125 heroes, each line in a fresh process (after 500 calls, after ${calls})`);
  for (const { name, file } of engines) {
    for (const style of ['tight', 'yielding']) {
      const output = execFileSync(process.execPath, ['--expose-gc', __filename, '--memory-run', file, style, String(calls)]);
      const figures = JSON.parse(output);
      const growth = figures[calls] - figures[500];
      console.log(`${pad(name, 10)} ${pad(style, 9)} loop: ${pad(kb(figures[500]), 11)} ${pad(kb(figures[calls]), 11)}` +
                  `  (${growth >= 0 ? '+' : ''}${kb(growth)})`);
    }
  }
}

// The time processInputAsync keeps the JavaScript thread (the call, until it
// returns its promise) at 500 heroes, for a draft of ASCII names and for one
// whose names go beyond Latin-1 (a string V8 keeps in UTF-16). One call at a
// time, each awaited, as a host's UI would make them.
async function asyncTable(engines) {
  const ascii = JSON.stringify(draft(500));
  // Stringified again, so that the string is flat, as a host's own would be.
  const wide = JSON.stringify(JSON.parse(ascii.replaceAll('"Hero ', '"\u0413\u0435\u0440\u043e\u0439 ')));
  const calls = quick ? 10 : 40;
  console.log('\nprocessInputAsync, 500 heroes: time on the JavaScript thread until the call returns; medians');
  for (const [label, text] of [['ASCII names', ascii], ['names beyond Latin-1', wide]]) {
    const times = engines.map(() => []);
    for (let i = 0; i < calls * engines.length; i++) {
      const k = i % engines.length;
      const start = performance.now();
      const pending = engines[k].engine.processInputAsync(text);
      times[k].push(performance.now() - start);
      await pending;
    }
    console.log(`${pad(label, 22)}  ` + engines.map(({ name }, k) =>
      `${name} ${ms(times[k].sort((a, b) => a - b)[times[k].length >> 1])}`).join('   '));
  }
}

const argv = process.argv;
if (argv.includes('--help')) {
  process.stdout.write('usage: node --expose-gc bench/draftcore-bench.js [--quick]\n' +
    '       node bench/draftcore-bench.js --draft COUNT   prints the draft of COUNT heroes (for profilers)\n');
} else if (argv.includes('--draft')) {
  process.stdout.write(JSON.stringify(draft(Number(argv[argv.indexOf('--draft') + 1]))));
} else if (argv.includes('--memory-run')) {
  const at = argv.indexOf('--memory-run');
  memoryRun(argv[at + 1], argv[at + 2], Number(argv[at + 3]));
} else {
  const engines = [{ name: 'addon', file: addonPath }];
  if (fs.existsSync(copyingPath)) {
    engines.push({ name: 'copying', file: copyingPath });
  } else {
    console.log(`(no copying build at ${path.relative(process.cwd(), copyingPath)}: the fallback path is not measured)\n`);
  }
  for (const entry of engines) entry.engine = require(entry.file);
  timingTable(engines);
  memoryTable(engines);
  asyncTable(engines);
}
