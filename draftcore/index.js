'use strict';
// Package entry: loads the native engine: in a checkout, the build named by
// DRAFTCORE_ADDON (the sanitizer one, say) or else the local build; in an
// installed package, the prebuilt binary of the running process's platform
// and architecture, one Node-API binary for every Node.js, Electron, Bun and
// Deno host. An installed package reads no environment variable at all: an
// environment must not be able to load other code into the host, nor to
// choose another architecture's binary.
const { localAddon, prebuiltAddon } = require('./locate');
const { version: packageVersion } = require('../package.json');

const local = localAddon();
const addon = require(local ? process.env.DRAFTCORE_ADDON || local : prebuiltAddon());

// Assigned one by one, so that ES module hosts can import them by name.
exports.processInput = addon.processInput;
exports.processInputAsync = addon.processInputAsync;
exports.evaluateDraft = addon.evaluateDraft;
exports.evaluateDraftAsync = addon.evaluateDraftAsync;
exports.sliderWeight = addon.sliderWeight;
exports.plus100 = addon.plus100;
// The engine's tables, frozen: every caller shares them.
exports.factors = Object.freeze(addon.factors.map((factor) => Object.freeze(factor)));
exports.version = Object.freeze({ package: packageVersion, ...addon.version });
