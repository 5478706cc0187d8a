'use strict';
// Drafts a hostile or careless host could send: random valid ones, broken
// ones (bytes replaced), truncated ones and oversized ones. Seeded, so a run
// can be replayed.
const { hero, sliders, smallDraft } = require('./draft');
const { makeRandom } = require('./random');

const names = ['Axe', 'Lina', 'Lion', 'Sven', 'Anti-Mage', 'Ñandú', '🦊 fox', 'A, B', '4', '', 'new hero'];
const tags = ['stun', 'heal', 'push', 'save', '4', ''];

function randomDraft(rnd) {
  const tagList = () => rnd.some(0, 4, () => ({
    tagName: rnd.pick(tags),
    ...(rnd.chance(0.7) ? { ratio: rnd.pick([0.5, 1, 2, -1, 0]) } : {}),
    ...(rnd.chance(0.5) ? { hero: rnd.chance(0.5) ? rnd.pick(names) : rnd.subset(names, 0, 3) } : {}),
  }));
  const configs = rnd.some(1, 40, () => hero(rnd.pick(names), {
    directCounters: tagList(), providesToTeam: tagList(), requiresFromTeam: tagList(), requiresFromEnemy: tagList(),
    farmRequirement: rnd.int(0, 6), powerCurve: [rnd.int(0, 9), rnd.int(0, 9), rnd.int(0, 9), rnd.int(0, 9)],
  }));
  const table = () => Object.fromEntries(rnd.subset(names, 0, 8).map((h) =>
    [h, Object.fromEntries(rnd.subset(names, 0, 8).map((o) => [o, rnd.next()]))]));
  return {
    ...smallDraft(),
    heroConfigs: configs,
    playerCurrentTeam: rnd.subset(names, 0, 6),
    enemyCurrentTeam: rnd.subset(names, 0, 6),
    playerRole: rnd.pick(['1', '2', '3', '4', '5', 'ALL']),
    winRateAgainst: table(),
    winRateWith: table(),
    soloWr: Object.fromEntries(rnd.subset(names, 0, 8).map((h) => [h, rnd.next()])),
  };
}

function broken(rnd, text) {
  const bytes = [...text];
  for (let n = rnd.int(1, 4); n > 0; n -= 1) bytes[rnd.int(0, bytes.length - 1)] = rnd.pick([...'{}[],:"\\0-e. x\u0000\n']);
  return bytes.join('');
}

// Far larger than any real draft, in every dimension a text can grow.
function oversized(rnd) {
  const base = smallDraft();
  const many = (count, make) => Array.from({ length: count }, (_, i) => make(i));
  return rnd.pick([
    () => JSON.stringify({ ...base, padding: many(200000, (i) => i) }),
    () => JSON.stringify({ ...base, heroConfigs: [hero('x'.repeat(1 << 20))] }),
    () => JSON.stringify({ ...base, playerRole: 'R\n'.repeat(50000) }),
    () => `${'['.repeat(100000)}${']'.repeat(100000)}`,
    () => JSON.stringify({ ...base, farm: 1 }).replace('"farm":1', `"farm":1${'0'.repeat(100000)}`),
    () => JSON.stringify({ ...base, heroConfigs: many(3000, (i) => hero(`H${i % 700}`, {
      providesToTeam: many(10, (t) => ({ tagName: `t${t}` })),
    })), playerCurrentTeam: many(200, (i) => `H${i}`) }),
  ])();
}

// `count` texts of every kind, mostly small, a few oversized.
function hostileTexts(seed, count) {
  const rnd = makeRandom(seed);
  return Array.from({ length: count }, () => {
    const valid = JSON.stringify(randomDraft(rnd));
    return rnd.pick([
      () => valid,
      () => broken(rnd, valid),
      () => valid.slice(0, rnd.int(0, valid.length - 1)),
      () => (rnd.chance(0.02) ? oversized(rnd) : valid),
    ])();
  });
}

module.exports = { hostileTexts, randomDraft };
