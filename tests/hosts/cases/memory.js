'use strict';
// Resident memory in a tight loop: the results a host has not released yet
// are bounded (192 MiB of buffers lent to strings, the README's bound);
// beyond it results are copied, whether or not the host releases strings
// while JavaScript runs on.
const assert = require('node:assert/strict');
const { check, figure, collect, rss, mib, draftText } = require('./harness');
const { processInput } = require('draftcore');

const bound = 192 * 2 ** 20;

check('3,000 calls at 125 heroes in a tight loop stay within the bound of what was resident after 500', () => {
  const text = draftText('full-125');
  const expected = processInput(text);
  let after500 = 0;
  for (let i = 1; i <= 3000; i++) {
    const result = processInput(text);
    if (i % 500 === 0) assert.equal(result, expected, `call ${i}`);
    if (i === 500) after500 = rss();
  }
  const after3000 = rss();
  collect();
  figure('tight loop, resident after 500 calls, after 3,000, after a collection', `${mib(after500)}, ${mib(after3000)}, ${mib(rss())}`);
  assert.ok(after3000 <= after500 + bound, `${mib(after500)} -> ${mib(after3000)}`);
});
