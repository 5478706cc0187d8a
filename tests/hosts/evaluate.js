'use strict';
// Evaluates one draft file as a host would and writes the result text on
// standard output; the addon writes its lines on standard error. The matrix
// compares both, byte for byte, with what the machine's Node.js gives.
//   RUNTIME evaluate.js sync|async|outcome|outcome-async FILE
// The outcome modes call evaluateDraft (evaluateDraftAsync), which writes
// nothing on standard error: they write what processInput would return, a
// NUL, and the lines processInput would have written, rebuilt from the
// outcome.
const fs = require('node:fs');
const { processInput, processInputAsync, evaluateDraft, evaluateDraftAsync } = require('draftcore');

const [mode, file] = process.argv.slice(-2);
const text = fs.readFileSync(file, 'utf8');

function asProcessInputGives(outcome) {
  if (!outcome.ok) return `Pickerfailure\0Failed to parse the draft input: ${outcome.error.description}\n`;
  if (outcome.warnings.total !== outcome.warnings.lines.length) throw new Error(`${outcome.warnings.total} lines, some not kept`);
  return `${outcome.result}\0${outcome.warnings.lines.map((line) => `${line}\n`).join('')}`;
}

(async () => {
  const evaluations = {
    sync: () => processInput(text),
    async: () => processInputAsync(text),
    outcome: () => asProcessInputGives(evaluateDraft(text)),
    'outcome-async': async () => asProcessInputGives(await evaluateDraftAsync(text)),
  };
  fs.writeSync(1, await evaluations[mode]());
})();
