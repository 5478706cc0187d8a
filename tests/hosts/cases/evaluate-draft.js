'use strict';
// evaluateDraft in every host: the warnings and a located failure come back
// in the outcome (the matrix checks that nothing reaches standard error),
// within their bound.
const assert = require('node:assert/strict');
const { check, draftText } = require('./harness');
const { evaluateDraft, evaluateDraftAsync } = require('draftcore');

check('a failure is located by line, column, byte offset and the path of the value being read', async () => {
  const text = draftText('malformed');
  const expected = {
    ok: false,
    error: { reason: 'invalid type: integer `1`, expected struct HeroDetail', line: 2, column: 19, offset: 20,
      path: 'heroConfigs[0]', description: 'invalid type: integer `1`, expected struct HeroDetail at line 2 column 19' },
  };
  assert.deepEqual(evaluateDraft(text), expected);
  assert.deepEqual(await evaluateDraftAsync(text), expected);
});

check('the warnings come in order, the first thousand kept and all counted', async () => {
  const names = Array.from({ length: 40 }, (_, i) => `P${i}`);
  const flood = JSON.stringify({ ...JSON.parse(draftText('warnings')), playerCurrentTeam: names, winRateWith: {} });
  for (const outcome of [evaluateDraft(flood), await evaluateDraftAsync(flood)]) {
    assert.equal(outcome.ok, true);
    assert.equal(JSON.parse(outcome.result).team1.members.length, 40);
    assert.equal(outcome.warnings.lines.length, 1000);
    assert.equal(outcome.warnings.lines[0], 'Failed to find solo win rates for P0, is there a new hero?');
    assert.equal(outcome.warnings.lines[40], 'Failed to find win rates against Axe as P0, is there a new hero?');
    assert.ok(outcome.warnings.total > 1600, String(outcome.warnings.total));
  }
});
