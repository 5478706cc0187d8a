'use strict';
// A host that ends while the scanner helper runs a program, for the tests of
// what its end leaves behind:
//
//   node exiting-host.js MODULE HOW TEMP_DIR LIBRARY [WORKDIR]
//
// It makes TEMP_DIR its temporary folder, starts a scan (or a watch) with
// LIBRARY of a program that hangs (this node.js again, kept running by
// hang.js, which writes its process id to TEMP_DIR/program.pid) and, once
// the program runs, ends as HOW says: "exits" (process.exit), "watch" (the
// same with a watch), "throws" (an uncaught exception), "SIGTERM", "SIGINT"
// or "SIGHUP" (sent to itself), or "listens": it handles SIGTERM itself,
// prints whether the program still runs and exits with status 7.
const fs = require('node:fs');
const path = require('node:path');

const [helper, how, temporary, hashes, workDir] = process.argv.slice(2);
const pidFile = path.join(temporary, 'program.pid');
process.env.TMPDIR = process.env.TMP = process.env.TEMP = temporary;
process.env.DRAFTCORE_TEST_PID_FILE = pidFile;
process.env.NODE_OPTIONS = `--require ${JSON.stringify(path.join(__dirname, 'hang.js'))}`;

const { scanDraft, watchDraft } = require(helper);
const options = { executable: process.execPath, hashes, workDir };
if (how === 'watch') watchDraft(options).next();
else scanDraft(options);
if (how === 'listens') {
  process.on('SIGTERM', () => setTimeout(() => {
    process.kill(Number(fs.readFileSync(pidFile, 'utf8')), 0);
    console.log('still scanning');
    process.exit(7);
  }, 100));
}
const ready = setInterval(() => {
  if (!fs.existsSync(pidFile)) return;
  clearInterval(ready);
  if (how === 'throws') throw new Error('the host failed');
  if (how === 'exits' || how === 'watch') process.exit(0);
  process.kill(process.pid, how === 'listens' ? 'SIGTERM' : how);
}, 10);
// Never ends by itself.
setInterval(() => {}, 60000);
