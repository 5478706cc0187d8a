'use strict';
// The parts of the README that tests hold to the code: each follows a marker
// line `<!-- NAME: ... -->`.
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');

// The README's text from the marker NAME on; fails the test, saying the
// README should mark its WHAT, when it has none.
function afterMarker(name, what) {
  const readme = fs.readFileSync(path.join(__dirname, '..', '..', 'README.md'), 'utf8');
  const marker = readme.indexOf(`<!-- ${name}:`);
  assert.ok(marker >= 0, `the README marks its ${what}`);
  return readme.slice(marker);
}

// The lines of the table right after the marker NAME, without the
// indentation of a table inside a list.
function tableAfter(name, what) {
  const lines = afterMarker(name, what).split('\n').slice(1).map((line) => line.trimStart());
  const end = lines.findIndex((line) => !line.startsWith('|'));
  return end < 0 ? lines : lines.slice(0, end);
}

module.exports = { afterMarker, tableAfter };
