'use strict';
// Small drafts for the addon tests.

function hero(name, fields = {}) {
  return {
    name,
    directCounters: [],
    providesToTeam: [],
    requiresFromTeam: [],
    requiresFromEnemy: [],
    farmRequirement: 3,
    powerCurve: [5, 5, 5, 5],
    ...fields,
  };
}

const sliders = Object.fromEntries([
  'counteringEnemyTags', 'fulfillingRequirements', 'teamSynergies', 'unsupportedByTeam',
  'enemyCounterProvisions', 'directlyCountered', 'isDirectCounter', 'farmSensitivity',
  'outOfRolePick', 'personalWinRate', 'teamWinRate', 'enemyWinRate', 'powerCurveFix',
].map((key) => [key, 5]));

// A draft with four configured heroes, one picked per side, complete tables.
function smallDraft() {
  const names = ['Axe', 'Lina', 'Lion', 'Sven'];
  const table = (value) => Object.fromEntries(names.map((h) => [h, Object.fromEntries(names.map((o) => [o, value]))]));
  return {
    heroConfigs: [
      hero('Axe', { providesToTeam: [{ tagName: 'initiation', ratio: 1 }] }),
      hero('Lina', { directCounters: [{ tagName: 'Axe' }], forbiddenRoles: ['3'] }),
      hero('Lion', { playerWinRate: { games: 10, wins: 7 } }),
      hero('Sven', { requiresFromTeam: [{ tagName: 'initiation', ratio: 1 }] }),
    ],
    playerCurrentTeam: ['Lion'],
    enemyCurrentTeam: ['Axe'],
    playerRole: '3',
    sliders,
    winRateAgainst: table(0.5),
    winRateWith: table(0.5),
    soloWr: Object.fromEntries(names.map((h) => [h, 0.5])),
    defaultRequirements: ['stun'],
  };
}

// A draft of `count` heroes with complete win-rate tables: a result of about
// 8 KiB per hero, in UTF-16 (its reasons hold "→").
function fullDraft(count) {
  const names = Array.from({ length: count }, (_, i) => `Hero ${i}`);
  const rate = (i, j) => 0.4 + ((i * 7 + j * 13) % 20) / 100;
  const table = () => Object.fromEntries(names.map((h, i) => [h, Object.fromEntries(names.map((o, j) => [o, rate(i, j)]))]));
  return {
    ...smallDraft(),
    heroConfigs: names.map((name, i) => hero(name, {
      directCounters: [{ tagName: names[(i + 1) % count] }],
      providesToTeam: [{ tagName: `tag ${i % 5}`, ratio: 1 }],
      requiresFromTeam: [{ tagName: `tag ${(i + 2) % 5}`, ratio: 2 }],
      powerCurve: [i % 9, (i + 3) % 9, (i + 5) % 9, (i + 7) % 9],
      playerWinRate: { games: i * 3, wins: i },
    })),
    playerCurrentTeam: names.slice(0, 2),
    enemyCurrentTeam: names.slice(2, 5),
    winRateAgainst: table(),
    winRateWith: table(),
    soloWr: Object.fromEntries(names.map((h, i) => [h, rate(i, i)])),
  };
}

module.exports = { hero, sliders, smallDraft, fullDraft };
