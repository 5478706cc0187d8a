'use strict';
// Scans with the scanner helper CONCURRENCY at a time, ROUNDS each, all with
// the same options (one working folder, one library), and prints the results
// as one JSON array, for the shell runners; the package test requires
// scanTogether:
//
//   node shared-folder.js MODULE CONCURRENCY ROUNDS OPTIONS_JSON

async function scanTogether(scanDraft, options, concurrency, rounds) {
  const scans = await Promise.all(Array.from({ length: concurrency }, async () => {
    const done = [];
    for (let round = 0; round < rounds; round += 1) done.push(await scanDraft(options));
    return done;
  }));
  return scans.flat();
}

if (require.main === module) {
  const [helper, concurrency, rounds, options] = process.argv.slice(2);
  scanTogether(require(helper).scanDraft, JSON.parse(options), Number(concurrency), Number(rounds))
    .then((scans) => console.log(JSON.stringify(scans)));
}

module.exports = { scanTogether };
