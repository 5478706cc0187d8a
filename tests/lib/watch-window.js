'use strict';
// Watches the draft screen with the scanner helper while the test window
// changes (its picture or its size) after each change the watch reports, and
// prints what the watch yielded as one JSON array, for the shell runners:
//
//   node watch-window.js MODULE SWITCH_FILE CHANGES QUIET_MS OPTIONS_JSON
//
// After each of the first CHANGES results the watch yields, it creates
// SWITCH_FILE (the test window then changes and removes the file). After the last it watches on for QUIET_MS, in which nothing more may
// come, and ends the watch. OPTIONS_JSON holds watchDraft's options.
const fs = require('node:fs');

const [helper, switchFile, changes, quietMs, options] = process.argv.slice(2);
const { watchDraft } = require(helper);

async function main() {
  const controller = new AbortController();
  // A watch that misses a change would wait for ever.
  setTimeout(() => controller.abort(), 120000).unref();
  const seen = [];
  for await (const scan of watchDraft({ ...JSON.parse(options), signal: controller.signal })) {
    seen.push(scan);
    if (seen.length <= Number(changes)) fs.writeFileSync(switchFile, '');
    if (seen.length === Number(changes) + 1) setTimeout(() => controller.abort(), Number(quietMs));
  }
  console.log(JSON.stringify(seen));
}

main();
