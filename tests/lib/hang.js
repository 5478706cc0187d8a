'use strict';
// Preloaded (node --require) into a program that must hang: writes its
// process id to the file DRAFTCORE_TEST_PID_FILE names and runs until it is
// killed.
const fs = require('node:fs');

const file = process.env.DRAFTCORE_TEST_PID_FILE;
fs.writeFileSync(`${file}.new`, String(process.pid));
fs.renameSync(`${file}.new`, file);
setInterval(() => {}, 60000);
