'use strict';
// Evaluates one draft file as a host would and writes the result text on
// standard output; the addon writes its lines on standard error. The matrix
// compares both, byte for byte, with what the machine's Node.js gives.
//   RUNTIME evaluate.js sync|async FILE
const fs = require('node:fs');
const { processInput, processInputAsync } = require('draftcore');

const [mode, file] = process.argv.slice(-2);
const text = fs.readFileSync(file, 'utf8');
(async () => {
  const result = mode === 'async' ? await processInputAsync(text) : processInput(text);
  fs.writeSync(1, result);
})();
