'use strict';
// The engine's tables as the package hands them out: the factors (and the
// README's table of them), the weight of a slider and the version.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { smallDraft } = require('./draft');
const { addonNodeApi } = require('../lib/host-napi');
const { tableAfter } = require('../lib/readme');

const draftcore = require('../../draftcore');

const root = path.join(__dirname, '..', '..');
const schema = (name) => JSON.parse(fs.readFileSync(path.join(root, 'schema', `${name}.schema.json`), 'utf8'));

test('factors are the engine\'s thirteen, in evaluation order, each with its slider', () => {
  const { factors } = draftcore;
  assert.ok(Object.isFrozen(factors) && factors.every(Object.isFrozen));
  assert.deepEqual(factors.map((factor) => factor.order), Array.from({ length: 13 }, (_, i) => i + 1));
  assert.deepEqual(factors.map((factor) => factor.id).sort(), [...schema('draft-result').$defs.FactorId.enum].sort());
  // The sliders by index, as the record's array form takes them.
  const keys = schema('draft-input').$defs.Sliders.required;
  for (const factor of factors) assert.equal(keys[factor.sliderIndex], factor.sliderKey, factor.id);
  assert.equal(new Set(factors.map((factor) => factor.sliderKey)).size, 13);
  for (const factor of factors) assert.match(factor.summary, /^(Gains|Loses|Gains or loses) points (when|as) the .*\.$/);

  // The result names each factor by its id and label.
  const result = JSON.parse(draftcore.processInput(JSON.stringify(smallDraft())));
  const named = (pairs) => pairs.map((pair) => pair.join(': ')).sort();
  assert.deepEqual(named(result.heroes[0].scoring.map((score) => [score.id, score.label_string])),
    named(factors.map((factor) => [factor.id, factor.label])));
});

test('the README\'s table of the factors is the engine\'s', () => {
  const rows = tableAfter('factor-table', 'factor table');
  const expected = ['| Order | Factor id | Label | Slider (index) | Gains or loses points |', '|---|---|---|---|---|',
    ...draftcore.factors.map((f) => `| ${f.order} | \`${f.id}\` | ${f.label} | \`${f.sliderKey}\` (${f.sliderIndex}) | ${f.summary} |`)];
  assert.deepEqual(rows, expected, `the README's table should read:\n${expected.join('\n')}`);
});

test('sliderWeight is the weight a slider gives its factor', () => {
  assert.deepEqual([0, -3, 5].map(draftcore.sliderWeight), [0, 0, 1]);
  for (const [slider, weight] of [[2.5, 0.1], [7.5, 10], [10, 100]]) {
    assert.ok(Math.abs(draftcore.sliderWeight(slider) / weight - 1) < 1e-14, String(slider));
  }
  // The weight multiplies a factor's points before rescaling: with two
  // candidates whose points are 0 and w, the spread is w / 2.
  const two = (slider) => {
    const draft = smallDraft();
    draft.heroConfigs = draft.heroConfigs.filter((hero) => ['Lina', 'Sven'].includes(hero.name));
    draft.sliders = { ...draft.sliders, outOfRolePick: slider };
    const lina = JSON.parse(draftcore.processInput(JSON.stringify(draft))).heroes.find((hero) => hero.hero_detail.name === 'Lina');
    return lina.scoring.find((score) => score.id === 'out_of_role_pick').raw_score;
  };
  assert.ok(two(5) < 0);
  assert.equal(two(2.5) / two(5), draftcore.sliderWeight(2.5));
});

test('version names the package, the engine\'s build and the Node-API version it needs', () => {
  const { version } = draftcore;
  assert.ok(Object.isFrozen(version));
  assert.deepEqual(Object.keys(version), ['package', 'engine', 'build', 'nodeApi']);
  assert.equal(version.package, JSON.parse(fs.readFileSync(path.join(root, 'package.json'), 'utf8')).version);
  assert.equal(version.engine, version.package);
  assert.match(version.build, /^(Linux|Windows) \w+, GNU \d+\S*, Release/);

  // The newest Node-API version among the functions the addon requires, by
  // the headers' `#if NAPI_VERSION >= N` blocks.
  const required = new Set(addonNodeApi().required);
  const since = new Map();
  for (const file of ['js_native_api.h', 'node_api.h']) {
    const versions = [];
    for (const line of fs.readFileSync(path.join(root, 'node_modules', 'node-api-headers', 'include', file), 'utf8').split('\n')) {
      const opened = /^#if(?:def|ndef)?\b(.*)/.exec(line);
      if (opened) versions.push(Number(/NAPI_VERSION >= (\d+)/.exec(opened[1])?.[1] ?? 0));
      else if (/^#endif/.test(line)) versions.pop();
      const declared = /\b(napi_\w+)\s*\(/.exec(line);
      if (declared && required.has(declared[1]) && !since.has(declared[1])) since.set(declared[1], Math.max(1, ...versions));
    }
  }
  assert.deepEqual([...required].filter((name) => !since.has(name)), [], 'declared in the headers');
  assert.equal(version.nodeApi, Math.max(...since.values()));
  assert.ok(Number(process.versions.napi) >= version.nodeApi);
});
