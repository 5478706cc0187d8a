// Named imports of an ES module host.
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { plus100, processInput, processInputAsync } from 'draftcore';
import { scanDraft, findWindow } from 'draftcore/scanner';

const { check, draftText } = createRequire(import.meta.url)('./harness.js');

check('an ES module imports the functions by name', async () => {
  assert.equal(plus100(1), 101);
  assert.equal(typeof scanDraft, 'function');
  assert.equal(typeof findWindow, 'function');
  const text = draftText('example');
  assert.equal(await processInputAsync(text), processInput(text));
});
