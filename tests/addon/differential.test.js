'use strict';
// Differential test: random drafts from a seeded generator are evaluated by
// the addon (in a child process, to see its standard error) and by the
// JavaScript reference model; result texts and warning lines must agree.
// DRAFTCORE_DIFF_SEED=<n> replays a run.
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { spawnSync } = require('node:child_process');
const { evaluate, sliderKeys } = require('./reference-model');
const { hero, sliders } = require('./draft');
const { makeRandom } = require('./random');
const { makeDraft } = require('./random-draft');

// ---------------------------------------------------------------- draft text

// Writes a draft as JSON text, choosing freely among the equivalent forms the
// engine must accept: array form of records, shuffled keys, unknown keys,
// null for absent optionals, other spellings of numbers and strings.
function draftText(rnd, draft) {
  const number = (x) => {
    if (Object.is(x, -0)) return rnd.pick(['-0', '-0.0', '-0e3']);
    if (Number.isInteger(x) && x !== 0 && Math.abs(x) < 1e15) return rnd.pick([`${x}`, `${x}.0`, `${x}e0`, `${x}0E-1`]);
    // Integers beyond 64 bits must still be read as the nearest real
    // (1 more than x: an integer that rounds to x, where the gap between reals is 4 or more).
    if (Number.isInteger(x) && rnd.chance(0.5)) return (BigInt(x) + (Math.abs(x) >= 2 ** 54 ? 1n : 0n)).toString();
    return rnd.chance(0.2) ? x.toExponential() : String(x);
  };
  const string = (s) => {
    if (!rnd.chance(0.2)) return JSON.stringify(s);
    let out = '"';
    for (let i = 0; i < s.length; i++) out += `\\u${s.charCodeAt(i).toString(16).padStart(4, '0')}`;
    return `${out}"`;
  };
  const space = () => rnd.pick(['', '', '', ' ', '\n', '\t', '\r\n  ']);
  const array = (items) => `[${space()}${items.join(`,${space()}`)}${space()}]`;
  const objectOf = (pairs) => `{${space()}${pairs.map(([k, v]) => `${string(k)}${space()}:${v}`).join(`,${space()}`)}}`;
  const junk = () => rnd.pick(['{"nested":[1,"x",null,true]}', '"heroConfigs"', '-1.5e3', 'false']);

  // fields: [key, text of value, optional?]; absent optionals are skipped or null.
  const recordText = (fields, optionalTail = 0) => {
    if (rnd.chance(0.15)) {
      const values = fields.map(([, v]) => (v === undefined ? 'null' : v));
      let kept = values.length;
      while (kept > values.length - optionalTail && fields[kept - 1][1] === undefined && rnd.chance(0.5)) kept--;
      return array(values.slice(0, kept));
    }
    const pairs = fields
      .filter(([, v]) => v !== undefined || rnd.chance(0.3))
      .map(([k, v]) => [k, v === undefined ? 'null' : v]);
    if (rnd.chance(0.1)) pairs.push([rnd.pick(['foo', 'Name', 'ratio ']), junk()]);
    for (let i = pairs.length - 1; i > 0; i--) {
      const j = rnd.int(0, i);
      [pairs[i], pairs[j]] = [pairs[j], pairs[i]];
    }
    return objectOf(pairs);
  };
  const optional = (v, write) => (v === undefined || v === null ? undefined : write(v));
  const strings = (items) => array(items.map(string));
  const tag = (t) => recordText([
    ['tagName', string(t.tagName)],
    ['ratio', optional(t.ratio, number)],
    ['hero', optional(t.hero, (h) => (typeof h === 'string' ? string(h) : strings(h)))],
  ], 1);
  const tags = (list) => array(list.map(tag));
  const winRecord = (r) => recordText([['games', `${r.games}`], ['wins', `${r.wins}`]]);
  const hero = (h) => recordText([
    ['name', string(h.name)],
    ['directCounters', tags(h.directCounters)],
    ['providesToTeam', tags(h.providesToTeam)],
    ['requiresFromTeam', tags(h.requiresFromTeam)],
    ['requiresFromEnemy', tags(h.requiresFromEnemy)],
    ['farmRequirement', number(h.farmRequirement)],
    ['powerCurve', array(h.powerCurve.map(number))],
    ['forbiddenRoles', optional(h.forbiddenRoles, strings)],
    ['playerWinRate', optional(h.playerWinRate, winRecord)],
    ['playerWinRateAgainst', optional(h.playerWinRateAgainst, winRecord)],
  ]);
  const rates = (entries) => objectOf(entries.map(([k, v]) => [k, number(v)]));
  const pairs = (entries) => objectOf(entries.map(([k, row]) => [k, rates(row)]));
  return space() + recordText([
    ['heroConfigs', array(draft.heroConfigs.map(hero))],
    ['playerCurrentTeam', strings(draft.playerCurrentTeam)],
    ['enemyCurrentTeam', strings(draft.enemyCurrentTeam)],
    ['playerRole', string(draft.playerRole)],
    ['sliders', recordText(sliderKeys.map((k) => [k, number(draft.sliders[k])]))],
    ['winRateAgainst', pairs(draft.winRateAgainst)],
    ['winRateWith', pairs(draft.winRateWith)],
    ['soloWr', rates(draft.soloWr)],
    ['defaultRequirements', strings(draft.defaultRequirements)],
  ]) + space();
}

// ---------------------------------------------------------------- running both

const marker = '\n<<draftcore-differential-call>>\n';

// Evaluates the texts with the addon in one child process; returns, per text,
// the result and the standard error written during its call.
function runAddon(texts) {
  const child = spawnSync(process.execPath, [path.join(__dirname, 'differential-runner.js'), marker], {
    input: JSON.stringify(texts), encoding: 'utf8', maxBuffer: 1 << 30,
  });
  assert.equal(child.status, 0, child.stderr);
  const results = JSON.parse(child.stdout);
  const pieces = child.stderr.split(marker);
  assert.equal(pieces.shift(), '', 'nothing is written before the first call');
  assert.equal(pieces.length, texts.length);
  return results.map((text, i) => ({ text, stderr: pieces[i] }));
}

function where(actual, expected) {
  let i = 0;
  while (i < actual.length && actual[i] === expected[i]) i++;
  const around = (s) => JSON.stringify(s.slice(Math.max(0, i - 150), i + 150));
  return `first difference at ${i}\n  addon: ${around(actual)}\n  model: ${around(expected)}`;
}

// Numbers that went through exp() may differ from the model in the last bit:
// in the last printed digit of a display text, in the residue of points that
// cancel, and so in the order of near-equal points.
const closeNumbers = (a, b) => a === b || Math.abs(a - b) <= 1e-9 * Math.max(Math.abs(a), Math.abs(b)) + 1e-12;
const numberToken = /-?\d+(?:\.\d+)?(?:e-?\d+)?/g;

function closeTexts(a, b) {
  const numbersA = a.match(numberToken) || [];
  const numbersB = b.match(numberToken) || [];
  return a.replace(numberToken, '#') === b.replace(numberToken, '#') &&
    numbersA.length === numbersB.length &&
    numbersA.every((x, i) => x === numbersB[i] ||
      Math.abs(Number(x) - Number(numbersB[i])) <= 0.01 + 1e-9 ||
      closeNumbers(Number(x), Number(numbersB[i])));
}

function assertClose(actual, expected, at) {
  if (typeof expected === 'number') {
    assert.ok(typeof actual === 'number' && closeNumbers(actual, expected), `${at}: ${actual} vs ${expected}`);
  } else if (typeof expected === 'string') {
    assert.ok(typeof actual === 'string' && closeTexts(actual, expected), `${at}: ${JSON.stringify(actual)} vs ${JSON.stringify(expected)}`);
  } else if (expected === null || typeof expected !== 'object') {
    assert.equal(actual, expected, at);
  } else {
    assert.equal(Array.isArray(actual), Array.isArray(expected), at);
    assert.deepEqual(Object.keys(actual), Object.keys(expected), at);
    for (const key of Object.keys(expected)) assertClose(actual[key], expected[key], `${at}.${key}`);
  }
}

// `list` must be ordered by `value`, highest first, up to rounding.
function assertRanked(list, value, at) {
  for (let i = 1; i < list.length; i++) {
    const [higher, lower] = [value(list[i - 1]), value(list[i])];
    assert.ok(higher >= lower || closeNumbers(higher, lower), `${at}: ${higher} ranked above ${lower}`);
  }
}

// Candidates and factors whose points tie up to rounding may come in either
// order: each candidate is paired with an equal one of close total, each
// factor with the one of the same id.
function assertCloseDocument(actual, expected, computedScores) {
  const { heroes, ...teams } = expected;
  assertClose(actual.team1, teams.team1, 'team1');
  assertClose(actual.team2, teams.team2, 'team2');
  assert.deepEqual(actual.pickOutput, teams.pickOutput);
  assert.equal(actual.heroes.length, heroes.length, 'number of heroes');
  assertRanked(actual.heroes, (h) => h.total_score, 'heroes');
  const paired = new Set();
  actual.heroes.forEach((hero, i) => {
    const detail = JSON.stringify(hero.hero_detail);
    const j = heroes.findIndex((e, k) => !paired.has(k) && closeNumbers(hero.total_score, e.total_score) &&
      JSON.stringify(e.hero_detail) === detail);
    assert.ok(j >= 0, `heroes.${i}: no candidate of the model matches ${detail} with total ${hero.total_score}`);
    paired.add(j);
    const at = `heroes.${i}`;
    assertClose(hero.total_score, heroes[j].total_score, `${at}.total_score`);
    assertRanked(hero.scoring, (f) => computedScores[j][f.id], `${at}.scoring`);
    const byId = (list) => Object.fromEntries(heroes[j].scoring.map(({ id }) => [id, list.find((f) => f.id === id)]));
    assertClose(byId(hero.scoring), byId(heroes[j].scoring), `${at}.scoring`);
  });
}

function compare(text, actual, expected, exact, label) {
  const context = () => `${label}\ninput: ${text}`;
  assert.equal(actual.stderr, expected.stderr, `standard error differs; ${context()}`);
  if (actual.text === expected.text) return;
  if (exact) assert.fail(`${where(actual.text, expected.text)}\n${context()}`);
  try {
    assertCloseDocument(JSON.parse(actual.text), JSON.parse(expected.text), expected.computedScores);
  } catch (error) {
    error.message += `\n${where(actual.text, expected.text)}\n${context()}`;
    throw error;
  }
}

function checkDrafts(drafts, exact, label) {
  const texts = drafts.map((d) => d.text);
  runAddon(texts).forEach((actual, i) => {
    compare(texts[i], actual, evaluate(drafts[i].draft), exact, `${label}, draft ${i}`);
  });
}

// ---------------------------------------------------------------- tests

const seed = Number(process.env.DRAFTCORE_DIFF_SEED ?? Math.floor(Math.random() * 2 ** 32));

test(`random drafts agree with the reference model (DRAFTCORE_DIFF_SEED=${seed})`, async (t) => {
  const rnd = makeRandom(seed);
  const batch = (count, exact) => Array.from({ length: count }, () => {
    const draft = makeDraft(rnd, exact);
    return { draft, text: draftText(rnd, draft) };
  });
  await t.test('weights 0 and 1 only: byte for byte', () => {
    checkDrafts(batch(300, true), true, `seed ${seed}, exact weights`);
  });
  await t.test('any weights: numbers to within rounding of exp', () => {
    checkDrafts(batch(150, false), false, `seed ${seed}, any weights`);
  });
});

// Drafts aimed at the rules random drafts reach only by chance; besides
// agreeing with the model, their key texts are checked against hand-worked values.
test('hand-made drafts: number slots, signs and reason order', () => {
  const base = {
    playerCurrentTeam: [], enemyCurrentTeam: [], playerRole: 'ALL', sliders,
    winRateAgainst: {}, winRateWith: {}, soloWr: {}, defaultRequirements: [],
  };
  const reasons = (document, name, id) =>
    document.heroes.find((h) => h.hero_detail.name === name).scoring.find((f) => f.id === id).score_reasons;
  const cases = [
    {
      // is_direct_counter 4, 0, 0: sd 1.89 < 2, so the points halve; only the
      // points are rewritten, not the candidate's name "4".
      draft: {
        ...base,
        heroConfigs: [hero('4'), hero('E', { directCounters: [{ tagName: '4' }, { tagName: 'F' }] }), hero('C')],
        enemyCurrentTeam: ['E', 'F', 'E'],
      },
      check(document) {
        const counters = reasons(document, '4', 'is_direct_counter');
        assert.deepEqual(Object.keys(counters), ['counters E']);
        assert.equal(counters['counters E'].display_string, 'Gains 2 point as 4 is a direct counter to E');
        assert.equal(counters['counters E'].point_shift, 2);
      },
    },
    {
      // A negative ratio gives negative gains: -1 and 0 rescale to -0.5 and
      // 0, the factor's minus sign stays; the tag "1" keeps its text.
      draft: {
        ...base,
        heroConfigs: [
          hero('C', { providesToTeam: [{ tagName: '1', ratio: -1 }] }),
          hero('E', { requiresFromEnemy: [{ tagName: '1' }] }),
        ],
        enemyCurrentTeam: ['E'],
      },
      check(document) {
        const gain = reasons(document, 'C', 'countering_enemy_tags')['providing 1 (counters enemy)'];
        assert.equal(gain.display_string, 'Gains -0.5 point(s) for providing 1 that counters enemy Enemy');
        assert.equal(gain.point_shift, -0.5);
      },
    },
    {
      // Reasons keep the order they were made in: with_B, with_A (with_B
      // replaced by the third member keeps its place); one candidate only,
      // so every point becomes zero, keeping its sign.
      draft: {
        ...base,
        heroConfigs: [hero('C')],
        playerCurrentTeam: ['B', 'A', 'B'],
        winRateWith: { C: { A: 0.4, B: 0.6 } },
        soloWr: { C: 0.5 },
      },
      check(document) {
        const team = reasons(document, 'C', 'team_win_rate');
        assert.deepEqual(Object.keys(team), ['with_B', 'with_A']);
        assert.ok(Object.is(team.with_A.point_shift, -0));
        assert.equal(team.with_A.display_string, 'Loses 0.00 for having bad win rate with A (40%, baseline 50%)');
      },
    },
  ];
  const results = runAddon(cases.map((c) => JSON.stringify(c.draft)));
  cases.forEach(({ draft, check }, i) => {
    compare(JSON.stringify(draft), results[i], evaluate(draft), true, `hand-made draft ${i}`);
    check(JSON.parse(results[i].text));
  });
});
