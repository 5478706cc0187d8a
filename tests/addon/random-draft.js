'use strict';
// Random drafts from a seeded source, for the differential test and the
// document schema checks. Maps are entry lists so that a repeated key (the
// last one counts) can occur; draftDocument gives the plain JSON form.
const { sliderKeys } = require('./reference-model');

// Names that stress escaping, lookups by exact text, list joining and the
// rewriting of numbers inside display texts.
const heroPool = [
  'Axe', 'Lina', 'Lion', 'Sven', 'Anti-Mage', 'Nature\'s "Prophet"', 'back\\slash', 'tab\there',
  'ctl\u0001\u001f\u007f', 'nul\u0000byte', 'line\nbreak', 'Ñandú', 'Żółw', '٣٤', '日本刀', '🦊 fox',
  '4', '0.5', '1.00', '8', '0', 'A, B', 'A', 'B', 'Enemy', 'Team', 'Default', 'default',
  '__proto__', 'constructor', 'slash/', 'e\u0301', '\u00e9', '',
];
const tagPool = ['stun', 'heal', '4', '0.5', 'push', 'T', 'Axe', 'sav"e', 'dispel\\', 'räumen', '', 'A, B', 'x\u0002'];
const roleTexts = ['1', '2', '3', '4', '5', 'ALL', '12', ' 2', ''];

function makeDraft(rnd, exactSliders) {
  const universe = rnd.subset(heroPool, 3, 7);
  const outsiders = rnd.subset(heroPool, 0, 2);
  const tagNames = rnd.subset(tagPool, 1, 4);
  const known = [...universe, ...outsiders];

  // Huge values only with exact weights: there the rounding noise of exp()
  // could decide whether equal points count as equal (the zero-spread rule).
  const special = [0.1, 0.3, 1e-7, 12.5, 0.125, 2.675, ...(exactSliders ? [1e9, 1e20, 2 ** 64, 2 ** 53 + 2] : [])];
  const real = () => rnd.pick([
    () => rnd.int(0, 10), () => rnd.int(-3, 12) / 4, () => rnd.next() * 20 - 5, () => -0, () => rnd.pick(special),
  ])();
  const ratio = () => rnd.pick([undefined, null, 0, -0, -0.5, -2, 0.25, 0.5, 1, 1.5, 2, 3, rnd.next() * 4 - 1]);
  const heroRef = () => rnd.pick([
    undefined, null, rnd.pick(known), rnd.subset(known, 0, 3), rnd.subset(known, 1, 3),
  ]);
  const tag = (names) => {
    const t = { tagName: rnd.pick(names) };
    if (!rnd.chance(0.2)) t.ratio = ratio();
    if (!rnd.chance(0.2)) t.hero = heroRef();
    return t;
  };
  const record = () => rnd.pick([
    undefined, null, { games: 0, wins: 0 },
    { games: rnd.int(1, 300), wins: rnd.int(0, 300) }, { games: 100, wins: 70 }, { games: 50, wins: 30 },
    { games: 4294967295, wins: rnd.pick([0, 4294967295, 2147483648]) },
  ]);
  const hero = (name) => ({
    name,
    directCounters: rnd.some(0, 3, () => tag(known)),
    providesToTeam: rnd.some(0, 3, () => tag(tagNames)),
    requiresFromTeam: rnd.some(0, 3, () => tag(tagNames)),
    requiresFromEnemy: rnd.some(0, 3, () => tag(tagNames)),
    farmRequirement: rnd.pick([real, () => rnd.int(0, 8), () => rnd.pick([0.25, 2.75, 6.05, -1])])(),
    powerCurve: Array.from({ length: 4 }, () => (rnd.chance(0.7) ? rnd.int(0, 10) : real())),
    forbiddenRoles: rnd.pick([undefined, null, rnd.subset(roleTexts, 0, 3)]),
    playerWinRate: record(),
    playerWinRateAgainst: record(),
  });
  const rate = (solo) => rnd.pick([0.5, 0.5, solo, rnd.int(30, 70) / 100, rnd.next(), 0.125, 0.555, -0.2, 1.5, -0]);
  // Maps as entry lists so that a repeated key (the last one counts) can occur.
  const repeatFirstKey = (entries, value) => {
    if (entries.length && rnd.chance(0.1)) entries.unshift([entries[0][0], value()]);
    return entries;
  };
  const soloEntries = repeatFirstKey(known.filter(() => rnd.chance(0.75)).map((h) => [h, rate(0.5)]), () => rate(0.5));
  const pairTable = () => {
    const row = (h) => {
      const solo = soloEntries.findLast(([k]) => k === h)?.[1] ?? 0.5;
      return repeatFirstKey(known.filter(() => rnd.chance(0.7)).map((o) => [o, rate(solo)]), () => rate(solo));
    };
    return repeatFirstKey(known.filter(() => rnd.chance(0.8)).map((h) => [h, row(h)]), () => row(known[0]));
  };
  const weights = exactSliders ? [5, 5, 5, 0, -1, -0, -3.5] : [0, -1, 2.5, 5, 7.5, 10, 7.3, 11.9, 1e-3];
  const sliderValue = () => (exactSliders || rnd.chance(0.7) ? rnd.pick(weights) : rnd.next() * 14 - 2);
  const team = () => rnd.some(0, 5, () => rnd.pick(rnd.chance(0.85) ? universe : known));

  return {
    heroConfigs: rnd.some(0, 7, () => hero(rnd.pick(universe))),
    playerCurrentTeam: team(),
    enemyCurrentTeam: team(),
    playerRole: rnd.pick(['1', '2', '3', '4', '5', 'ALL']),
    sliders: Object.fromEntries(sliderKeys.map((k) => [k, sliderValue()])),
    winRateAgainst: pairTable(),
    winRateWith: pairTable(),
    soloWr: soloEntries,
    defaultRequirements: rnd.subset(tagNames, 0, 2),
  };
}

// The draft as the JSON document a host would write: entry lists become
// objects (the last of a repeated key counts, as in the engine).
function draftDocument(draft) {
  const rates = (entries) => Object.fromEntries(entries);
  const pairs = (entries) => Object.fromEntries(entries.map(([key, row]) => [key, rates(row)]));
  return {
    ...draft,
    winRateAgainst: pairs(draft.winRateAgainst),
    winRateWith: pairs(draft.winRateWith),
    soloWr: rates(draft.soloWr),
  };
}

module.exports = { makeDraft, draftDocument };
