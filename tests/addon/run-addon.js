'use strict';
// Child-process helper for the tests: loads the addon as a host would, calls
// one function with the argument given as JSON (or none), and prints the
// outcome (a promise's, once settled) as JSON on standard output. Standard
// error is left to the addon.
const assert = require('node:assert/strict');
const path = require('node:path');
const { spawn, spawnSync } = require('node:child_process');
const { once } = require('node:events');
const { smallDraft } = require('./draft');

// Calls addon[fn](argument) in a fresh Node.js process running this file;
// returns the outcome and what the process wrote on standard error.
function callInChild(fn, ...argument) {
  const args = [__filename, fn];
  if (argument.length) args.push(JSON.stringify(argument[0]));
  const child = spawnSync(process.execPath, args, { encoding: 'utf8' });
  assert.equal(child.status, 0, child.stderr);
  return { ...JSON.parse(child.stdout), stderr: child.stderr };
}

// The arguments that run SCRIPT in a fresh Node.js process with the addon's
// folder as its process.argv[1].
const scriptArguments = (script) => ['-e', script, path.join(__dirname, '..', '..', 'draftcore')];

// Runs SCRIPT as scriptArguments() does, with INPUT on its standard input,
// and reads its standard error through a pipe that is left unread for half a
// second, long enough to fill up. Resolves to the exit status and what arrived.
async function runReadingLate(script, input) {
  const child = spawn(process.execPath, scriptArguments(script), { stdio: ['pipe', 'ignore', 'pipe'] });
  const closed = once(child, 'close');
  let stderr = '';
  child.stderr.setEncoding('utf8').on('data', (piece) => { stderr += piece; });
  child.stdin.end(input);
  child.stderr.pause();
  await new Promise((resolve) => setTimeout(resolve, 500));
  child.stderr.resume();
  const [status] = await closed;
  return { status, stderr };
}

// A draft of eighty picks with no win rates: 6,400 warning lines, 400 kB.
function warningDraft() {
  const names = Array.from({ length: 40 }, (_, i) => `P${i}`);
  return { ...smallDraft(), heroConfigs: [], playerCurrentTeam: names, enemyCurrentTeam: names,
           winRateWith: {}, winRateAgainst: {}, soloWr: {} };
}

if (require.main !== module) {
  module.exports = { callInChild, runReadingLate, scriptArguments, warningDraft };
  return;
}

const addon = require('../../draftcore');
const [fn, argumentJson] = process.argv.slice(2);
const args = argumentJson === undefined ? [] : [JSON.parse(argumentJson)];
(async () => {
  try {
    process.stdout.write(JSON.stringify({ value: await addon[fn](...args) }));
  } catch (error) {
    process.stdout.write(JSON.stringify({ error: { message: error.message, code: error.code } }));
  }
})();
