'use strict';
// Loading by name, as a host does, in an environment that names other
// builds and another architecture (the matrix sets DRAFTCORE_ADDON,
// DRAFTCORE_PREBUILD and npm_config_arch): an installed package reads none
// of them.
const assert = require('node:assert/strict');
const path = require('node:path');
const { check } = require('./harness');

check('require("draftcore") loads the prebuilt binary of this platform and architecture, whatever the environment says', () => {
  const draftcore = require('draftcore');
  const functions = ['evaluateDraft', 'evaluateDraftAsync', 'plus100', 'processInput', 'processInputAsync', 'sliderWeight'];
  assert.deepEqual(Object.keys(draftcore).sort(), [...functions, 'factors', 'version'].sort());
  for (const name of functions) assert.equal(typeof draftcore[name], 'function', name);
  const loaded = Object.keys(require.cache).filter((file) => file.endsWith('.node'));
  const expected = path.join(__dirname, 'node_modules', 'draftcore', 'prebuilds', `${process.platform}-${process.arch}`,
    'draftcore.napi.node');
  assert.deepEqual(loaded, [expected]);
  assert.equal(draftcore.plus100(1), 101);
});

check('require("draftcore/scanner") gives the scanner helper', () => {
  const scanner = require('draftcore/scanner');
  assert.equal(typeof scanner.scanDraft, 'function');
  assert.equal(typeof scanner.findWindow, 'function');
});
