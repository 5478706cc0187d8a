'use strict';
// evaluateDraft and evaluateDraftAsync as a host uses them: the result that
// processInput returns, the warning lines and a located failure handed back,
// and nothing on standard error unless asked for. Each run is a child
// process, so that its standard error is seen whole.
const test = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const { callInChild, scriptArguments, warningDraft } = require('./run-addon');
const { smallDraft } = require('./draft');

// Runs SCRIPT in a fresh host with TEXT on its standard input; `draftcore`
// is the package there, `text` the input. Returns what it printed as JSON
// and its standard error.
function host(script, text) {
  const child = spawnSync(process.execPath, scriptArguments(`
    const draftcore = require(process.argv[1]);
    const text = require('node:fs').readFileSync(0, 'utf8');
    (async () => { process.stdout.write(JSON.stringify(await (async () => { ${script} })())); })();
  `), { input: text, encoding: 'utf8', maxBuffer: 1 << 28 });
  assert.equal(child.status, 0, child.stderr);
  return { printed: JSON.parse(child.stdout), stderr: child.stderr };
}

const lines = (written) => written.split('\n').slice(0, -1);
const malformed = JSON.stringify({ ...smallDraft(), sliders: { ...smallDraft().sliders, teamWinRate: '6.5' } });

test('a host gets every warning and a located failure back, with nothing on standard error', () => {
  const warned = JSON.stringify(warningDraft());
  const reference = callInChild('processInput', warned);
  const both = 'return [draftcore.evaluateDraft(text), await draftcore.evaluateDraftAsync(text)];';
  const { printed: outcomes, stderr } = host(both, warned);
  assert.equal(stderr, '');
  for (const outcome of outcomes) {
    assert.deepEqual(Object.keys(outcome), ['ok', 'result', 'warnings']);
    assert.equal(outcome.ok, true);
    assert.equal(outcome.result, reference.value);
    assert.deepEqual(outcome.warnings, { lines: lines(reference.stderr).slice(0, 1000), total: lines(reference.stderr).length });
    assert.ok(outcome.warnings.total > 1000);
  }

  const refused = callInChild('processInput', malformed);
  const failures = host(both, malformed);
  assert.equal(failures.stderr, '');
  const at = malformed.indexOf('"6.5"');  // one line of ASCII: bytes are characters
  const description = `invalid type: string "6.5", expected f64 at line 1 column ${at + 1}`;
  assert.equal(refused.stderr, `Failed to parse the draft input: ${description}\n`);
  for (const outcome of failures.printed) {
    assert.deepEqual(outcome, {
      ok: false,
      error: {
        reason: 'invalid type: string "6.5", expected f64', line: 1, column: at + 1, offset: at,
        path: 'sliders.teamWinRate', description,
      },
    });
  }
});

test('{ stderr: true } also writes the lines processInput writes', () => {
  const warned = { ...smallDraft(), soloWr: {} };
  for (const text of [JSON.stringify(warned), malformed]) {
    const reference = callInChild('processInput', text);
    for (const call of ['draftcore.evaluateDraft(text, { stderr: true })',
      'await draftcore.evaluateDraftAsync(text, { stderr: true })']) {
      const { printed, stderr } = host(`return ${call};`, text);
      assert.equal(stderr, reference.stderr, call);
      assert.notEqual(stderr, '');
      if (printed.ok) assert.deepEqual(printed.warnings.lines, lines(reference.stderr));
    }
    assert.equal(host('return draftcore.evaluateDraft(text, { stderr: false });', text).stderr, '');
  }
});

test('a draft whose missing win rates make 4 × 10^8 warning lines keeps the first thousand and counts all', () => {
  // With n player picks and no rates the engine looks up n² + 2n + 13
  // missing rates (a solo rate and the pairs per pick, and the four
  // candidates'): a small team shows that it is processInput's count.
  const flood = (n) => JSON.stringify({ ...smallDraft(), playerCurrentTeam: Array.from({ length: n }, (_, i) => `Name${i}`),
    winRateAgainst: {}, winRateWith: {}, soloWr: {} });
  const count = (n) => n * n + 2 * n + 13;
  const small = host('return draftcore.evaluateDraft(text).warnings.total;', flood(100));
  assert.equal(small.printed, count(100));
  assert.equal(lines(callInChild('processInput', flood(100)).stderr).length, count(100));

  const { printed } = host(`
    const outcome = draftcore.evaluateDraft(text);
    return { ok: outcome.ok, kept: outcome.warnings.lines.length, last: outcome.warnings.lines.at(-1),
             total: outcome.warnings.total, maxRssKb: process.resourceUsage().maxRSS };`, flood(20000));
  assert.deepEqual({ ...printed, maxRssKb: undefined }, {
    ok: true, kept: 1000, last: 'Failed to find solo win rates for Name999, is there a new hero?', total: count(20000),
    maxRssKb: undefined,
  });
  assert.ok(printed.maxRssKb < 1 << 20, `peak resident memory ${printed.maxRssKb} kB`);
});
