'use strict';
// The boundary: what plus100, processInput and processInputAsync take and
// throw, the same in every host whatever its own readers accept.
const assert = require('node:assert/strict');
const { check } = require('./harness');
const { plus100, processInput, processInputAsync } = require('draftcore');

const values = [
  [undefined, 'undefined'], [null, 'null'], [true, 'boolean'], [5, 'number'], ['x', 'string'], ['7', 'string'],
  [Symbol('s'), 'symbol'], [{}, 'object'], [[5], 'object'], [() => 5, 'function'], [10n, 'bigint'],
];

check('plus100 adds in unsigned 32-bit arithmetic', () => {
  for (const [n, sum] of [[1, 101], [4294967295, 99], [-1, 99], [1.9, 101], [NaN, 100], [2 ** 32 + 5, 105]]) {
    assert.equal(plus100(n), sum, String(n));
  }
});

check('plus100 throws NumberExpected for every value that is not a number', () => {
  for (const [value, type] of values.filter(([, type]) => type !== 'number')) {
    assert.throws(() => plus100(value), {
      code: 'NumberExpected',
      message: `Failed to convert the argument of \`plus_100\` to an unsigned 32-bit integer: it is ${type}`,
    }, type);
  }
});

check('processInput and processInputAsync throw StringExpected for every value that is not a string', () => {
  for (const [fn, name] of [[processInput, 'process_input'], [processInputAsync, 'process_input_async']]) {
    for (const [value, type] of values.filter(([, type]) => type !== 'string')) {
      assert.throws(() => fn(value), {
        code: 'StringExpected', message: `Failed to read the argument of \`${name}\` as a string: it is ${type}`,
      }, `${name}(${type})`);
    }
  }
});
