'use strict';
// The benchmarks' drafts: seeded, so that every run and every tool gets the
// same draft for the same size.
const { makeRandom } = require('../tests/addon/random');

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

module.exports = { draft };
