'use strict';
// Loads the native engine built by CMake (see the README for the build).
// DRAFTCORE_ADDON names another build of it, e.g. the sanitizer or Windows one.
const path = require('node:path');

module.exports = require(process.env.DRAFTCORE_ADDON ||
  path.join(__dirname, '..', 'build', 'native', 'draftcore.node'));
