'use strict';
// Run in a host folder where the packed package is installed: uses it as the
// host does, through require of its name, and prints what it found as JSON.
//   node host-check.js DRAFT.json [LIBRARY.json]
// With a hash library, also checks it with the package's pickscope-hashes.
const fs = require('node:fs');
const draftcore = require('draftcore');
const { checkLibrary, programPath } = require('draftcore/scanner');

async function main() {
  const text = fs.readFileSync(process.argv[2], 'utf8');
  const result = draftcore.processInput(text);
  const report = {
    plus100: draftcore.plus100(1),
    heroes: JSON.parse(result).heroes.map((hero) => hero.hero_detail.name),
    resolved: require.resolve('draftcore'),
    addon: Object.keys(require.cache).filter((file) => file.endsWith('.node')),
    pickscope: programPath('pickscope'),
    framespot: programPath('framespot'),
    'pickscope-hashes': programPath('pickscope-hashes'),
  };
  if (process.argv[3]) report.check = await checkLibrary(process.argv[3]);
  if (typeof draftcore.processInputAsync === 'function') {
    report.asyncAgrees = (await draftcore.processInputAsync(text)) === result;
  }
  process.stdout.write(`${JSON.stringify(report)}\n`);
}

main();
