'use strict';
// Package entry: loads the native engine. DRAFTCORE_ADDON names a build to
// load instead (e.g. the sanitizer one); otherwise the local build of a
// checkout, then the prebuilt binary of this platform through node-gyp-build,
// which serves Node.js and Electron hosts alike from one Node-API binary.
const { root, localAddon } = require('./locate');

module.exports = require(process.env.DRAFTCORE_ADDON || localAddon() || require('node-gyp-build').resolve(root));
