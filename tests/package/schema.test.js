'use strict';
// The JSON Schemas of the draft documents: real documents pass, documents
// with a missing or mistyped field fail (the input ones are the drafts the
// engine rejects too), and the generated declarations are up to date.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { spawnSync } = require('node:child_process');
const Ajv2020 = require('ajv/dist/2020');
const addon = require('../../draftcore');
const { makeRandom } = require('../addon/random');
const { makeDraft, draftDocument } = require('../addon/random-draft');
const { smallDraft } = require('../addon/draft');

const root = path.join(__dirname, '..', '..');
const readJson = (file) => JSON.parse(fs.readFileSync(path.join(root, file), 'utf8'));

const ajv = new Ajv2020({ allErrors: true, strict: true });
ajv.addSchema(readJson('schema/draft-input.schema.json'));
const validateInput = ajv.getSchema('https://draftcore.local/schema/draft-input.schema.json');
const validateResult = ajv.compile(readJson('schema/draft-result.schema.json'));

function assertValid(validate, document, what) {
  assert.ok(validate(document), `${what}: ${ajv.errorsText(validate.errors)}`);
}

// Evaluates in a child process, so that the engine's warning lines stay out
// of the test's output.
function evaluateQuietly(text) {
  const child = spawnSync(process.execPath, [path.join(root, 'tests', 'addon', 'run-addon.js'), 'processInput',
    JSON.stringify(text)], { encoding: 'utf8', maxBuffer: 1 << 28 });
  assert.equal(child.status, 0, child.stderr);
  return JSON.parse(child.stdout).value;
}

test('the example draft and its result match the schemas', () => {
  const draft = readJson('examples/draft/draft.json');
  assertValid(validateInput, draft, 'examples/draft/draft.json');
  assertValid(validateResult, JSON.parse(addon.processInput(JSON.stringify(draft))), 'its result');
});

test('random drafts and their results match the schemas', () => {
  const seed = Number(process.env.DRAFTCORE_DIFF_SEED ?? 7);
  const rnd = makeRandom(seed);
  // Exact weights include huge sliders, whose infinite points are written as null.
  const documents = Array.from({ length: 100 }, (_, i) => draftDocument(makeDraft(rnd, i % 2 === 0)));
  const run = spawnSync(process.execPath, [path.join(root, 'tests', 'addon', 'differential-runner.js'), '\n'],
    { input: JSON.stringify(documents.map((d) => JSON.stringify(d))), encoding: 'utf8', maxBuffer: 1 << 28 });
  assert.equal(run.status, 0, run.stderr);
  JSON.parse(run.stdout).forEach((result, i) => {
    assertValid(validateInput, documents[i], `draft ${i} (seed ${seed})`);
    assert.notEqual(result, 'Pickerfailure', `draft ${i} (seed ${seed})`);
    assertValid(validateResult, JSON.parse(result), `result of draft ${i} (seed ${seed})`);
  });
});

test('points that are not finite are written as null, which the result schema allows', () => {
  const draft = structuredClone(smallDraft());
  for (const key of Object.keys(draft.sliders)) draft.sliders[key] = 1e20;
  const text = evaluateQuietly(JSON.stringify(draft));
  assert.match(text, /"total_score":null/);
  assertValid(validateResult, JSON.parse(text), 'the result of sliders at 1e20');
});

test('a draft with a missing or mistyped field fails the schema and the engine alike', () => {
  const cases = [
    ['no heroConfigs', (d) => delete d.heroConfigs],
    ['a hero without farmRequirement', (d) => delete d.heroConfigs[0].farmRequirement],
    ['a tag without tagName', (d) => delete d.heroConfigs[0].providesToTeam[0].tagName],
    ['a slider missing', (d) => delete d.sliders.powerCurveFix],
    ['playerRole as a number', (d) => { d.playerRole = 1; }],
    ['playerRole "6"', (d) => { d.playerRole = '6'; }],
    ['a power curve of three', (d) => { d.heroConfigs[0].powerCurve = [1, 2, 3]; }],
    ['negative games', (d) => { d.heroConfigs[2].playerWinRate.games = -1; }],
    ['games beyond 32 bits', (d) => { d.heroConfigs[2].playerWinRate.games = 4294967296; }],
    ['fractional wins', (d) => { d.heroConfigs[2].playerWinRate.wins = 1.5; }],
    ['a tag hero as a number', (d) => { d.heroConfigs[0].providesToTeam[0].hero = 3; }],
    ['a win rate as text', (d) => { d.soloWr.Axe = '0.5'; }],
    ['a team member as a number', (d) => { d.playerCurrentTeam = [1]; }],
  ];
  assertValid(validateInput, smallDraft(), 'the unchanged draft');
  for (const [what, change] of cases) {
    const draft = structuredClone(smallDraft());  // its sliders object is shared
    change(draft);
    assert.equal(validateInput(draft), false, `the schema accepts ${what}`);
    assert.equal(evaluateQuietly(JSON.stringify(draft)), 'Pickerfailure', `the engine accepts ${what}`);
  }
});

test('a result with a missing or mistyped field fails the schema', () => {
  const result = () => JSON.parse(addon.processInput(JSON.stringify(smallDraft())));
  const cases = [
    ['no team2', (r) => delete r.team2],
    ['a candidate without total_score', (r) => delete r.heroes[0].total_score],
    ['an unknown factor id', (r) => { r.heroes[0].scoring[0].id = 'luck'; }],
    ['twelve factors', (r) => r.heroes[0].scoring.pop()],
    ['points as text', (r) => { r.heroes[0].scoring[0].raw_score = '1'; }],
    ['a reason without display_string', (r) => {
      const reasons = r.heroes.flatMap((h) => h.scoring).find((f) => Object.keys(f.score_reasons).length).score_reasons;
      delete Object.values(reasons)[0].display_string;
    }],
    ['a team type of another kind', (r) => { r.team1.team_type = 'Neutral'; }],
    ['a power curve without late', (r) => delete r.team1.team_power_curve.late],
    ['a key of its own', (r) => { r.extra = 1; }],
  ];
  assertValid(validateResult, result(), 'the unchanged result');
  for (const [what, change] of cases) {
    const document = result();
    change(document);
    assert.equal(validateResult(document), false, `the schema accepts ${what}`);
  }
});

test('the TypeScript declarations are generated from the current schemas', () => {
  const run = spawnSync(process.execPath, [path.join(root, 'scripts', 'generate-types.js'), '--check'], { encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
});
