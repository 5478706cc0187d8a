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

module.exports = { hero, sliders, smallDraft };
