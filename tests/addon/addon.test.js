'use strict';
// The addon as a host sees it: loaded by Node.js, called with JavaScript
// values, results and standard error observed from outside the process.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawnSync } = require('node:child_process');
const { callInChild, runReadingLate, scriptArguments, warningDraft } = require('./run-addon');
const { hero, smallDraft } = require('./draft');

const addon = require('../../draftcore');

// Values of every other type, with the type the error names. Some hosts'
// readers convert them (Deno's napi_get_value_uint32 reads "x" as 0), so the
// type is checked first.
const otherValues = (skipped) => [
  [undefined, 'undefined'], [null, 'null'], [true, 'boolean'], [5, 'number'], ['7', 'string'],
  [Symbol('s'), 'symbol'], [{}, 'object'], [[5], 'object'], [() => 5, 'function'], [10n, 'bigint'],
].filter(([, type]) => type !== skipped);

test('plus100 adds in unsigned 32-bit arithmetic', () => {
  assert.equal(addon.plus100(1), 101);
  assert.equal(addon.plus100(4294967295), 99);
  assert.equal(addon.plus100(-1), 99);
  assert.equal(addon.plus100(1.9), 101);
});

// What a value is, as the messages say it.
const a = (type) => (['undefined', 'null'].includes(type) ? type : `${/^[oe]/.test(type) ? 'an' : 'a'} ${type}`);
const draftText = 'a string: pass the draft as JSON text, such as JSON.stringify(draft)';

test('thrown errors name the JavaScript function and say in plain words what it takes', () => {
  const draftArgument = (name) => `The argument of \`${name}\` is %, not ${draftText}`;
  const options = (name) => `The options argument of \`${name}\` is %, not an object such as { stderr: true }`;
  // [what is called, the call, the type it takes, the code, the message with % for what the value is]
  const calls = [
    ['processInput', (value) => addon.processInput(value), 'string', 'StringExpected', draftArgument('processInput')],
    ['processInputAsync', (value) => addon.processInputAsync(value), 'string', 'StringExpected', draftArgument('processInputAsync')],
    ['evaluateDraft', (value) => addon.evaluateDraft(value), 'string', 'StringExpected', draftArgument('evaluateDraft')],
    ['evaluateDraftAsync', (value) => addon.evaluateDraftAsync(value), 'string', 'StringExpected', draftArgument('evaluateDraftAsync')],
    ['evaluateDraft options', (value) => addon.evaluateDraft('{}', value), 'object', 'ObjectExpected', options('evaluateDraft')],
    ['evaluateDraftAsync options', (value) => addon.evaluateDraftAsync('{}', value), 'object', 'ObjectExpected',
      options('evaluateDraftAsync')],
    ['the stderr option', (value) => addon.evaluateDraft('{}', { stderr: value }), 'boolean', 'BooleanExpected',
      'The option `stderr` of `evaluateDraft` is %, not true or false'],
    ['sliderWeight', (value) => addon.sliderWeight(value), 'number', 'NumberExpected',
      'The argument of `sliderWeight` is %, not a number (a slider\'s value, such as 5)'],
    ['plus100', (value) => addon.plus100(value), 'number', 'NumberExpected', 'The argument of `plus100` is %, not a number'],
  ];
  for (const [name, call, taken, code, message] of calls) {
    for (const [value, type] of otherValues(taken)) {
      if (type === 'undefined' && name.includes('option')) continue;  // left out
      assert.throws(() => call(value), { code, message: message.replace('%', a(type)) }, `${name}(${type})`);
    }
  }
  assert.throws(() => addon.processInput(), { code: 'StringExpected', message: draftArgument('processInput').replace('%', 'undefined') });
});

test('a malformed draft returns Pickerfailure and writes exactly one line', () => {
  // Compared byte for byte: a Windows host must not see "\r\n" either.
  const empty = callInChild('processInput', '');
  assert.equal(empty.value, 'Pickerfailure');
  assert.equal(empty.stderr, 'Failed to parse the draft input: EOF while parsing a value at line 1 column 1\n');

  const emptyObject = callInChild('processInput', '{}');
  assert.equal(emptyObject.value, 'Pickerfailure');
  assert.equal(emptyObject.stderr, 'Failed to parse the draft input: missing field `heroConfigs` at line 1 column 2\n');
});

test('a parse failure is one whole line whatever the echoed text holds', () => {
  const cases = [
    { role: '1\u0000x', echoed: '1\\u0000x' },
    { role: '1\n2', echoed: '1\\n2' },
    { role: '\r\t\u001b[31m', echoed: '\\r\\t\\u001b[31m' },
  ];
  for (const { role, echoed } of cases) {
    const failed = callInChild('processInput', JSON.stringify({ ...smallDraft(), playerRole: role }));
    assert.equal(failed.value, 'Pickerfailure');
    assert.match(failed.stderr, /^[^\n]+ at line 1 column \d+\n$/);
    assert.ok(failed.stderr.includes(`unknown variant \`${echoed}\``), failed.stderr);
  }
});

// The stand-ins the result's types describe, as the engine writes them.
test('a reason credits a stand-in where the tag it comes from names no hero', () => {
  const draft = {
    ...smallDraft(),
    heroConfigs: [
      hero('Mate', { requiresFromTeam: [{ tagName: 'x' }], providesToTeam: [{ tagName: 'y' }] }),
      hero('Foe', { providesToTeam: [{ tagName: 'k' }] }),
      hero('Cand', { providesToTeam: [{ tagName: 'x' }, { tagName: 'stun' }],
        requiresFromTeam: [{ tagName: 'y', hero: ['Z'] }], requiresFromEnemy: [{ tagName: 'k' }] }),
    ],
    playerCurrentTeam: ['Mate'], enemyCurrentTeam: ['Foe'], defaultRequirements: ['stun'],
  };
  const candidate = JSON.parse(addon.processInput(JSON.stringify(draft))).heroes.find((h) => h.hero_detail.name === 'Cand');
  const credited = Object.fromEntries(candidate.scoring.flatMap((factor) => Object.entries(factor.score_reasons))
    .map(([key, reason]) => [key, [...reason.friendly_contributors, ...reason.enemy_contributors]]));
  assert.deepEqual(credited['providing x'], ['Team']);
  assert.deepEqual(credited['providing stun'], ['default']);
  assert.deepEqual(credited['team provides y'], ['Default']);
  assert.deepEqual(credited['Enemy Enemy has counter k'], ['Enemy']);  // "Enemy {contributors} has counter {tag}"
});

test('only JSON whitespace may follow the document', () => {
  const text = JSON.stringify(smallDraft());
  assert.notEqual(addon.processInput(`${text}  \n`), 'Pickerfailure');
  assert.notEqual(addon.processInput(`\t\r\n${text}`), 'Pickerfailure');
  const trailing = callInChild('processInput', `${text} x`);
  assert.equal(trailing.value, 'Pickerfailure');
  assert.match(trailing.stderr, /trailing characters/);
});

test('a valid draft yields the ranked document with both team analyses', () => {
  const result = addon.processInput(JSON.stringify(smallDraft()));
  const document = JSON.parse(result);
  assert.deepEqual(Object.keys(document), ['heroes', 'team1', 'team2', 'pickOutput']);
  assert.ok(result.endsWith(',"pickOutput":[0.0,0.0,0.0,0.0]}'));
  assert.equal(document.heroes.length, 4);

  const totals = document.heroes.map((h) => h.total_score);
  assert.deepEqual(totals, [...totals].sort((a, b) => b - a));
  for (const hero of document.heroes) {
    assert.deepEqual(Object.keys(hero), ['hero_detail', 'scoring', 'total_score']);
    assert.deepEqual(Object.keys(hero.hero_detail), [
      'name', 'directCounters', 'providesToTeam', 'requiresFromTeam', 'requiresFromEnemy', 'farmRequirement',
      'powerCurve', 'forbiddenRoles', 'playerWinRate', 'playerWinRateAgainst', 'heroGlobalWinRate', 'heroGameWinRate',
    ]);
    assert.equal(hero.hero_detail.heroGlobalWinRate, 0.5);
    assert.equal(hero.hero_detail.heroGameWinRate, 0.5);
    for (const factor of hero.scoring) {
      assert.deepEqual(Object.keys(factor), ['id', 'label_string', 'raw_score', 'score_reasons']);
    }
  }

  assert.deepEqual(document.team1.members, ['Lion']);
  assert.equal(document.team1.team_type, 'PlayerTeam');
  assert.deepEqual(document.team1.raw_requires, [{ tagName: 'stun', ratio: 1, hero: ['default'] }]);
  assert.deepEqual(document.team2.members, ['Axe']);
  assert.equal(document.team2.team_type, 'EnemyTeam');
  assert.deepEqual(document.team2.raw_provides, [{ tagName: 'initiation', ratio: 1, hero: null }]);
  assert.deepEqual(document.team2.team_power_curve, { laning: 5, early: 5, mid: 5, late: 5 });
  assert.ok(result.includes('"team_power_curve":{"laning":5.0,"early":5.0,"mid":5.0,"late":5.0}'));
});

test('missing win rates write their warning lines in lookup order', () => {
  const draft = smallDraft();
  draft.soloWr = {};
  draft.winRateAgainst = { Lina: { Lion: 0.5 } };
  draft.heroConfigs = draft.heroConfigs.filter((h) => h.name === 'Lina');
  const { value, stderr } = callInChild('processInput', JSON.stringify(draft));
  assert.notEqual(value, 'Pickerfailure');
  assert.ok(!stderr.includes('\r'), JSON.stringify(stderr));
  const lines = stderr.split('\n');
  assert.equal(lines.pop(), '');
  assert.deepEqual(lines.slice(0, 4), [
    // the player's side first, then the enemy's
    'Failed to find solo win rates for Lion, is there a new hero?',
    'Failed to find win rates against Axe as Lion, is there a new hero?',
    'Failed to find solo win rates for Axe, is there a new hero?',
    'Failed to find win rates against Lion as Axe, is there a new hero?',
  ]);
  // the candidate's own lookups close the list: its solo rate, then its rate against Axe
  assert.deepEqual(lines.slice(-2), [
    'Failed to find solo win rates for Lina, is there a new hero?',
    'Failed to find win rate against Axe as Lina, is there a new hero?',
  ]);
});

test('a draft that warns without end streams its lines in bounded memory', () => {
  // 3,000 player names and no win rates: nine million warning lines, 600 MB.
  const names = Array.from({ length: 3000 }, (_, i) => `P${i}`);
  const draft = { ...smallDraft(), heroConfigs: [], playerCurrentTeam: names, winRateWith: {}, winRateAgainst: {} };
  const child = spawnSync(process.execPath, scriptArguments(`
    const addon = require(process.argv[1]);
    const text = require('fs').readFileSync(0, 'utf8');
    const before = process.resourceUsage().maxRSS;
    const result = addon.processInput(text);
    console.log(JSON.stringify({ result: result.slice(0, 10), grown: process.resourceUsage().maxRSS - before }));
  `), { input: JSON.stringify(draft), stdio: ['pipe', 'pipe', 'ignore'] });
  assert.equal(child.status, 0);
  const { result, grown } = JSON.parse(child.stdout);
  assert.equal(result, '{"heroes":');
  assert.ok(grown < 64 * 1024, `resident memory grew by ${grown} KiB`);
});

test('a result longer than the host\'s longest string is refused early, in bounded memory', () => {
  // 6,500 candidates providing a tag that one enemy pick requires from its
  // enemies, the tag naming a hero of 100,000 characters: every reason
  // repeats the name, so 1.15 MB of draft would make 1.3 G characters.
  const candidates = Array.from({ length: 6500 }, (_, i) => ({ name: `C${i}`, directCounters: [],
    providesToTeam: [{ tagName: 't' }], requiresFromTeam: [], requiresFromEnemy: [], farmRequirement: 1,
    powerCurve: [1, 1, 1, 1] }));
  const enemy = { name: 'E', directCounters: [], providesToTeam: [], requiresFromTeam: [],
    requiresFromEnemy: [{ tagName: 't', hero: 'X'.repeat(100000) }], farmRequirement: 1, powerCurve: [1, 1, 1, 1] };
  const draft = { ...smallDraft(), heroConfigs: [enemy, ...candidates], playerCurrentTeam: [], enemyCurrentTeam: ['E'] };
  const child = spawnSync(process.execPath, [...scriptArguments(`
    const addon = require(process.argv[1]);
    const text = require('fs').readFileSync(0, 'utf8');
    const before = process.resourceUsage().maxRSS;
    const failure = (error) => ({ code: error.code, message: error.message });
    let sync, outcome;
    try { addon.processInput(text); } catch (error) { sync = failure(error); }
    try { addon.evaluateDraft(text); } catch (error) { outcome = failure(error); }
    addon.processInputAsync(text).catch(failure).then((async) => console.log(JSON.stringify({
      sync, async, outcome, grownKb: process.resourceUsage().maxRSS - before,
      after: addon.processInput(require('fs').readFileSync(process.argv[2], 'utf8')).length > 0 })));
  `), path.join(__dirname, '..', '..', 'examples', 'draft', 'draft.json')],
  { input: JSON.stringify(draft), stdio: ['pipe', 'pipe', 'ignore'] });
  assert.equal(child.status, 0);
  const { sync, async, outcome, grownKb, after } = JSON.parse(child.stdout);
  const expected = { code: 'ERR_STRING_TOO_LONG',
    message: 'The result of `processInput` would be longer than the longest string the host can make (536870888 characters)' };
  assert.deepEqual(sync, expected);
  assert.deepEqual(async, { ...expected, message: expected.message.replace('processInput', 'processInputAsync') });
  assert.deepEqual(outcome, { ...expected, message: expected.message.replace('processInput', 'evaluateDraft') });
  assert.ok(grownKb < 1 << 20, `resident memory grew by ${grownKb} KiB`);
  assert.ok(after, 'the addon works on after the refusal');
});

test('warning lines reach a slow reader whole when the host has made standard error non-blocking', async (t) => {
  // Node.js makes a piped standard error non-blocking once the host writes to
  // it; the addon's lines must then wait for room in the pipe, not be dropped.
  const text = JSON.stringify(warningDraft());
  const script = `
    console.error('host line');
    require(process.argv[1]).processInput(require('fs').readFileSync(0, 'utf8'));
  `;

  // What the call writes to a file, which never refuses a write.
  const directory = fs.mkdtempSync(path.join(os.tmpdir(), 'draftcore-stderr-'));
  t.after(() => fs.rmSync(directory, { recursive: true, force: true }));
  const file = path.join(directory, 'stderr.txt');
  const fd = fs.openSync(file, 'w');
  try {
    const ran = spawnSync(process.execPath, scriptArguments(script), { input: text, stdio: ['pipe', 'ignore', fd] });
    assert.equal(ran.status, 0);
  } finally {
    fs.closeSync(fd);
  }
  const expected = fs.readFileSync(file, 'utf8');
  assert.ok(expected.length > 256 * 1024, 'the lines must be more than a pipe holds');

  const { status, stderr } = await runReadingLate(script, text);
  assert.equal(status, 0);
  assert.equal(stderr.length, expected.length);
  assert.ok(stderr === expected, 'the lines differ from those written to a file');
});
