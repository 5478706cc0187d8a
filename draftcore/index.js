'use strict';
// Package entry: loads the native engine. DRAFTCORE_ADDON names a build to
// load instead (e.g. the sanitizer one); otherwise the local build of a
// checkout, then the prebuilt binary of this platform through node-gyp-build,
// which serves Node.js and Electron hosts alike from one Node-API binary.
const { root, localAddon } = require('./locate');

const addon = require(process.env.DRAFTCORE_ADDON || localAddon() || require('node-gyp-build').resolve(root));

// Assigned one by one, so that ES module hosts can import them by name.
exports.processInput = addon.processInput;
exports.processInputAsync = addon.processInputAsync;
exports.plus100 = addon.plus100;
