'use strict';
// Child-process helper for the tests: loads the addon as a host would, calls
// one function with the argument given as JSON (or none), and prints the
// outcome (a promise's, once settled) as JSON on standard output. Standard
// error is left to the addon.
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');

// Calls addon[fn](argument) in a fresh Node.js process running this file;
// returns the outcome and what the process wrote on standard error.
function callInChild(fn, ...argument) {
  const args = [__filename, fn];
  if (argument.length) args.push(JSON.stringify(argument[0]));
  const child = spawnSync(process.execPath, args, { encoding: 'utf8' });
  assert.equal(child.status, 0, child.stderr);
  return { ...JSON.parse(child.stdout), stderr: child.stderr };
}

if (require.main !== module) {
  module.exports = { callInChild };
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
