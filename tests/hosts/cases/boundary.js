'use strict';
// The boundary: what the functions take and throw, the same in every host
// whatever its own readers accept, and the tables.
const assert = require('node:assert/strict');
const { check } = require('./harness');
const draftcore = require('draftcore');

const { plus100, processInput, processInputAsync, evaluateDraft, evaluateDraftAsync, sliderWeight } = draftcore;

const values = [
  [undefined, 'undefined'], [null, 'null'], [true, 'a boolean'], [5, 'a number'], ['x', 'a string'], ['7', 'a string'],
  [Symbol('s'), 'a symbol'], [{}, 'an object'], [[5], 'an object'], [() => 5, 'a function'], [10n, 'a bigint'],
];

check('plus100 adds in unsigned 32-bit arithmetic', () => {
  for (const [n, sum] of [[1, 101], [4294967295, 99], [-1, 99], [1.9, 101], [NaN, 100], [2 ** 32 + 5, 105]]) {
    assert.equal(plus100(n), sum, String(n));
  }
});

check('plus100 and sliderWeight throw NumberExpected for every value that is not a number', () => {
  for (const [fn, name, wanted] of [[plus100, 'plus100', 'a number'],
    [sliderWeight, 'sliderWeight', "a number (a slider's value, such as 5)"]]) {
    for (const [value, type] of values.filter(([, type]) => type !== 'a number')) {
      assert.throws(() => fn(value), { code: 'NumberExpected', message: `The argument of \`${name}\` is ${type}, not ${wanted}` },
        `${name}(${type})`);
    }
  }
});

check('the draft functions throw StringExpected for every value that is not a string', () => {
  for (const [fn, name] of [[processInput, 'processInput'], [processInputAsync, 'processInputAsync'],
    [evaluateDraft, 'evaluateDraft'], [evaluateDraftAsync, 'evaluateDraftAsync']]) {
    for (const [value, type] of values.filter(([, type]) => type !== 'a string')) {
      assert.throws(() => fn(value), {
        code: 'StringExpected',
        message: `The argument of \`${name}\` is ${type}, not a string: pass the draft as JSON text, such as JSON.stringify(draft)`,
      }, `${name}(${type})`);
    }
  }
});

check('evaluateDraft takes an options object whose stderr is true or false', () => {
  for (const [value, type] of values.filter(([, type]) => !['undefined', 'an object'].includes(type))) {
    assert.throws(() => evaluateDraft('{}', value), {
      code: 'ObjectExpected', message: `The options argument of \`evaluateDraft\` is ${type}, not an object such as { stderr: true }`,
    }, type);
    if (type === 'a boolean') continue;
    assert.throws(() => evaluateDraftAsync('{}', { stderr: value }), {
      code: 'BooleanExpected', message: `The option \`stderr\` of \`evaluateDraftAsync\` is ${type}, not true or false`,
    }, type);
  }
});

check('sliderWeight is the engine\'s weight of a slider', () => {
  assert.deepEqual([0, -1, 5].map(sliderWeight), [0, 0, 1]);
  for (const [slider, weight] of [[2.5, 0.1], [7.5, 10], [10, 100]]) {
    assert.ok(Math.abs(sliderWeight(slider) / weight - 1) < 1e-14, `sliderWeight(${slider}) = ${sliderWeight(slider)}`);
  }
});

check('the factor table and the version are frozen tables of the engine', () => {
  assert.equal(draftcore.factors.length, 13);
  assert.ok(Object.isFrozen(draftcore.factors) && draftcore.factors.every(Object.isFrozen));
  assert.deepEqual(draftcore.factors.map((factor) => factor.order), Array.from({ length: 13 }, (_, i) => i + 1));
  assert.equal(draftcore.version.package, draftcore.version.engine);
  assert.ok(Number(process.versions.napi ?? Infinity) >= draftcore.version.nodeApi);
});
