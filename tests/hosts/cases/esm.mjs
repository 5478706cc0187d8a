// Named imports of an ES module host.
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { evaluateDraft, evaluateDraftAsync, factors, plus100, processInput, processInputAsync, sliderWeight, version } from 'draftcore';
import { scanDraft, findWindow } from 'draftcore/scanner';

const { check, draftText } = createRequire(import.meta.url)('./harness.js');

check('an ES module imports the functions by name', async () => {
  assert.equal(plus100(1), 101);
  assert.equal(typeof scanDraft, 'function');
  assert.equal(typeof findWindow, 'function');
  const text = draftText('example');
  assert.equal(await processInputAsync(text), processInput(text));
  assert.equal(evaluateDraft(text).result, (await evaluateDraftAsync(text)).result);
  assert.deepEqual([factors.length, sliderWeight(5), typeof version.engine], [13, 1, 'string']);
});
