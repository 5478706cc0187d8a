'use strict';
// How processInput compares with what the host would pay to handle the same
// documents in JavaScript, and how its cost and memory behave.
// Usage: node bench/draftcore-bench.js [--quick]   (after a native build)
const { performance } = require('node:perf_hooks');
const addon = require('../draftcore');
const { makeRandom } = require('../tests/addon/random');

const quick = process.argv.includes('--quick');
const tagNames = Array.from({ length: 40 }, (_, i) => `tag_${i}`);

// A draft of `count` heroes with full win-rate tables, four player picks and
// five enemy picks.
function draft(count) {
  const random = makeRandom(count);
  const names = Array.from({ length: count }, (_, i) => `Hero ${i}`);
  const tags = (heroes) => Array.from({ length: random.int(2, 6) }, () => ({
    tagName: random.pick(tagNames),
    ratio: random.next() < 0.2 ? null : Math.round(random.next() * 30) / 10,
    hero: heroes ? [random.pick(names)] : null,
  }));
  const rate = () => Math.round((0.4 + random.next() * 0.2) * 10000) / 10000;
  return {
    heroConfigs: names.map((name) => ({
      name,
      directCounters: Array.from({ length: random.int(2, 6) }, () => ({ tagName: random.pick(names) })),
      providesToTeam: tags(true),
      requiresFromTeam: tags(false),
      requiresFromEnemy: tags(false),
      farmRequirement: random.int(1, 5),
      powerCurve: [random.int(1, 9), random.int(1, 9), random.int(1, 9), random.int(1, 9)],
      forbiddenRoles: [String(random.int(1, 5))],
      playerWinRate: { games: random.int(0, 300), wins: random.int(0, 150) },
      playerWinRateAgainst: null,
    })),
    playerCurrentTeam: names.slice(0, 4),
    enemyCurrentTeam: names.slice(4, 9),
    playerRole: '2',
    sliders: Object.fromEntries([
      'counteringEnemyTags', 'fulfillingRequirements', 'teamSynergies', 'unsupportedByTeam',
      'enemyCounterProvisions', 'directlyCountered', 'isDirectCounter', 'farmSensitivity', 'outOfRolePick',
      'personalWinRate', 'teamWinRate', 'enemyWinRate', 'powerCurveFix',
    ].map((key) => [key, random.pick([2.5, 5, 6, 7.5])])),
    winRateAgainst: Object.fromEntries(names.map((a) => [a, Object.fromEntries(names.map((b) => [b, rate()]))])),
    winRateWith: Object.fromEntries(names.map((a) => [a, Object.fromEntries(names.map((b) => [b, rate()]))])),
    soloWr: Object.fromEntries(names.map((name) => [name, rate()])),
    defaultRequirements: [tagNames[0], tagNames[1]],
  };
}

// Median times of the two jobs over `calls` rounds. The jobs alternate, so a
// busy machine slows both alike and their ratio stays meaningful.
function medianMs(calls, jobs) {
  for (let i = 0; i < Math.min(20, calls); i++) jobs.forEach((job) => job());  // warm-up
  const times = jobs.map(() => []);
  for (let i = 0; i < calls; i++) {
    jobs.forEach((job, j) => {
      const start = performance.now();
      job();
      times[j].push(performance.now() - start);
    });
  }
  return times.map((list) => list.sort((a, b) => a - b)[Math.floor(list.length / 2)]);
}

const kb = (bytes) => `${(bytes / 1024).toFixed(0)} KiB`;

console.log('heroes  input     output    processInput  JSON.parse+stringify  ratio a/b');
for (const count of [50, 125, 250, 500]) {
  const text = JSON.stringify(draft(count));
  const result = addon.processInput(text);
  if (result === 'Pickerfailure') throw new Error('the benchmark draft was rejected');
  const calls = quick ? 20 : Math.max(30, Math.round(40000 / count));
  const [native, host] = medianMs(calls, [
    () => addon.processInput(text),
    () => JSON.stringify(JSON.parse(result)) && JSON.parse(text),
  ]);
  console.log(`${String(count).padStart(6)}  ${kb(text.length).padStart(8)}  ${kb(result.length).padStart(8)}` +
              `  ${native.toFixed(3).padStart(9)} ms  ${host.toFixed(3).padStart(17)} ms  ${(native / host).toFixed(3).padStart(9)}`);
}

// Resident memory must stay flat: everything a call makes is released when it returns.
const text = JSON.stringify(draft(125));
const rss = () => process.memoryUsage().rss;
for (let i = 0; i < 500; i++) addon.processInput(text);
global.gc?.();
const after500 = rss();
for (let i = 500; i < (quick ? 1000 : 5000); i++) addon.processInput(text);
global.gc?.();
const after5000 = rss();
console.log(`\nresident memory after 500 calls: ${kb(after500)}; after ${quick ? 1000 : 5000}: ${kb(after5000)}` +
            ` (${after5000 >= after500 ? '+' : ''}${kb(after5000 - after500)})`);
