'use strict';
// Time per byte of processInput on adversarial shapes, each at one, two and
// four times a base size: a cost that grows with the input and the output
// keeps the figure per byte flat down a shape's rows, a quadratic one
// doubles it per step. Some drafts have an output far larger than their
// input (every picked copy of a hero lists its tags again), so the time is
// given per input byte and per byte of input and output.
// Prints figures; not a test. The drafts leave names out of the win-rate
// tables, so the engine also writes many warning lines: send standard error
// elsewhere.
// Usage: node bench/hostile-bench.js [--quick] 2>/dev/null   (after a native build)
const { performance } = require('node:perf_hooks');
const addon = require('../draftcore');
const { hero, smallDraft } = require('../tests/addon/draft');

if (process.argv.includes('--help')) {
  process.stdout.write('usage: node bench/hostile-bench.js [--quick] 2>/dev/null\n');
  process.exit(0);
}
const quick = process.argv.includes('--quick');
const many = (count, make) => Array.from({ length: count }, (_, i) => make(i));
const fullTables = (names) => {
  const table = Object.fromEntries(names.map((n) => [n, Object.fromEntries(names.map((o) => [o, 0.5]))]));
  return { winRateAgainst: table, winRateWith: table, soloWr: Object.fromEntries(names.map((n) => [n, 0.5])) };
};
const base = (fields) => ({ ...smallDraft(), ...fullTables(['Axe', 'Lina', 'Lion', 'Sven']), ...fields });

// Each shape makes a draft from a size n.
const shapes = {
  // The reported case: one picked hero listing n distinct tags (merging).
  'tags on a picked hero': (n) => base({
    heroConfigs: [...smallDraft().heroConfigs, hero('Tagger', {
      providesToTeam: many(n, (i) => ({ tagName: `tag${i}` })),
      requiresFromTeam: many(n, (i) => ({ tagName: `tag${i}`, ratio: 2 })),
      requiresFromEnemy: many(n, (i) => ({ tagName: `need${i}` })),
    })],
    playerCurrentTeam: ['Tagger'],
    enemyCurrentTeam: ['Tagger'],
  }),
  // Many configurations, each countering the enemies (lookups by name for
  // every candidate and enemy).
  'many configurations': (n) => base({
    heroConfigs: many(n, (i) => hero(`H${i}`, {
      directCounters: [{ tagName: `H${(i + 1) % n}` }], providesToTeam: [{ tagName: `t${i % 50}` }],
    })),
    playerCurrentTeam: many(5, (i) => `H${i}`),
    enemyCurrentTeam: many(5, (i) => `H${i + 5}`),
  }),
  // One picked name repeated, as tags and as a pick: every pair of the team
  // enters the mean over pairs, summed in order (a run of one name is added
  // at once, to the same last bit), and every pick brings the hero's tags.
  'one name picked n / 10 times': (n) => base({
    heroConfigs: [hero('Axe', { providesToTeam: many(n, () => ({ tagName: 'stun', hero: 'Axe' })) }),
      ...smallDraft().heroConfigs.slice(1)],
    playerCurrentTeam: many(n / 10, () => 'Axe'),
    enemyCurrentTeam: ['Lina'],
  }),
  // A candidate listing one tag n times, against picked heroes whose tags
  // name n / 10 heroes each: every listing meets the same long entries.
  'one tag listed n times': (n) => {
    const named = many(n / 10, (i) => `h${i}`);
    return base({
      heroConfigs: [
        hero('Axe', { providesToTeam: [{ tagName: 't', hero: named }],
          requiresFromTeam: [{ tagName: 't', ratio: 3, hero: named }] }),
        hero('Lina', { providesToTeam: [{ tagName: 't', hero: named }],
          requiresFromEnemy: [{ tagName: 't', ratio: 3, hero: named }] }),
        hero('Lion', { providesToTeam: many(n, () => ({ tagName: 't' })),
          requiresFromTeam: many(n, () => ({ tagName: 't' })), requiresFromEnemy: many(n, () => ({ tagName: 't' })) }),
      ],
      playerCurrentTeam: ['Axe'],
      enemyCurrentTeam: ['Lina'],
    });
  },
  // An enemy picked n / 10 times whose configuration lists n counters, with
  // candidates it counters: each candidate asks which enemies counter it.
  'counters of a repeated enemy': (n) => base({
    heroConfigs: [hero('Axe', { directCounters: many(n, (i) => ({ tagName: ['Lina', 'Lion', 'Sven'][i % 3] })) }),
      ...smallDraft().heroConfigs.slice(1)],
    enemyCurrentTeam: many(n / 10, () => 'Axe'),
  }),
  // Few names of great length.
  'long names': (n) => {
    const long = (c) => c.repeat(n);
    return base({
      heroConfigs: [hero(long('a'), { providesToTeam: [{ tagName: long('t'), hero: long('a') }] }),
        hero(long('b'), { requiresFromTeam: [{ tagName: long('t') }] })],
      playerCurrentTeam: [long('a')],
      enemyCurrentTeam: [long('b')],
    });
  },
};

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

const sizes = quick ? [2500, 5000, 10000] : [20000, 40000, 80000];
const baseSizes = { 'long names': sizes.map((n) => n * 10) };
console.log(`${'shape'.padEnd(30)}       n       input      output   median ms  ns/in byte  ns/in+out byte`);
for (const [name, make] of Object.entries(shapes)) {
  for (const n of baseSizes[name] ?? sizes) {
    const text = JSON.stringify(make(n));
    const times = [];
    let output = '';
    for (let run = 0; run < (quick ? 3 : 5); run += 1) {
      const start = performance.now();
      output = addon.processInput(text);
      times.push(performance.now() - start);
    }
    const ms = median(times);
    const columns = [n, text.length, output.length, ms.toFixed(1), ((ms * 1e6) / text.length).toFixed(1),
      ((ms * 1e6) / (text.length + output.length)).toFixed(1)];
    console.log(`${name.padEnd(30)}${columns.map((c, i) => String(c).padStart([8, 12, 12, 11, 12, 14][i])).join('')}`);
  }
}
