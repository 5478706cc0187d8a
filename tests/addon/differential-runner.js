'use strict';
// Child process of the differential test: evaluates many draft texts (a JSON
// list on standard input) in one process and prints the results as a JSON
// list. Before each call it writes the marker given as argument straight to
// file descriptor 2, so the caller can cut the addon's standard error into
// one piece per call.
const fs = require('node:fs');
const addon = require('../../draftcore');

const marker = process.argv[2];
const texts = JSON.parse(fs.readFileSync(0, 'utf8'));
const results = texts.map((text) => {
  fs.writeSync(2, marker);
  return addon.processInput(text);
});
process.stdout.write(JSON.stringify(results));
