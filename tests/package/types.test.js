'use strict';
// The type test: a host-like file that uses the package through its name,
// compiled with the pinned TypeScript, must compile, and its
// @ts-expect-error lines must each be refused.
const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { spawnSync } = require('node:child_process');

const root = path.join(__dirname, '..', '..');

test('a host file using the package compiles with the declarations (tsc --noEmit)', () => {
  const tsc = spawnSync(process.execPath, [path.join(root, 'node_modules', 'typescript', 'bin', 'tsc'),
    '-p', path.join(root, 'tests', 'types')], { encoding: 'utf8' });
  assert.equal(tsc.status, 0, tsc.stdout + tsc.stderr);
});
