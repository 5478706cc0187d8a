'use strict';
// Package entry: loads the native engine: in a checkout, the build named by
// DRAFTCORE_ADDON (the sanitizer one, say) or else the local build; in an
// installed package, the prebuilt binary of this platform through
// node-gyp-build, which serves Node.js and Electron hosts alike from one
// Node-API binary. An installed package reads no variable of ours: an
// environment must not be able to load other code into the host.
const { root, localAddon } = require('./locate');

const local = localAddon();
const addon = require(local ? process.env.DRAFTCORE_ADDON || local : require('node-gyp-build').resolve(root));

// Assigned one by one, so that ES module hosts can import them by name.
exports.processInput = addon.processInput;
exports.processInputAsync = addon.processInputAsync;
exports.plus100 = addon.plus100;
