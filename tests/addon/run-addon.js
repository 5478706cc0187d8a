'use strict';
// Child-process helper for the tests: loads the addon as a host would, calls
// one function with the argument given as JSON (or none), and prints the
// outcome as JSON on standard output. Standard error is left to the addon.
const addon = require('../../draftcore');

const [fn, argumentJson] = process.argv.slice(2);
const args = argumentJson === undefined ? [] : [JSON.parse(argumentJson)];
try {
  process.stdout.write(JSON.stringify({ value: addon[fn](...args) }));
} catch (error) {
  process.stdout.write(JSON.stringify({ error: { message: error.message, code: error.code } }));
}
