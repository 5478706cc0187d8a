'use strict';
// What is wrong with a detailed scan result of an example capture, or
// undefined: run-x11-tests.sh's checks (scan_check, watch_check) require it.
//
//   scanProblem(result, EXPECTED_FILE, VERDICTS_FILE)
//
// EXPECTED_FILE is the capture's .expected line (the names of its full bar);
// VERDICTS_FILE its .verdicts line, or undefined when every slot is sure.
// Slots found sure must carry the full bar's names.
//
//   watchProblem(results, EXPECTED_FILE, VERDICTS_FILE)
//
// The same for what a watch yielded while its window showed the full bar,
// the bar mid-draft and the full bar again: three results, no more.
const fs = require('node:fs');

function scanProblem(result, expectedFile, verdictsFile) {
  if (result.kind !== 'heroes' || !Array.isArray(result.slots)) return `a ${result.kind} result, not heroes with slots`;
  const names = JSON.parse(fs.readFileSync(expectedFile, 'utf8'));
  const verdicts = verdictsFile ? JSON.parse(fs.readFileSync(verdictsFile, 'utf8')) : names.map(() => 'sure');
  const found = result.slots.map((slot) => slot.verdict);
  if (JSON.stringify(found) !== JSON.stringify(verdicts)) return `verdicts ${found}, expected ${verdicts}`;
  if (result.slots.some((slot, i) => slot.hero !== result.heroes[i])) return 'the names differ from the slots\' heroes';
  const misnamed = result.slots.findIndex((slot, i) => slot.verdict === 'sure' && slot.hero !== names[i]);
  if (misnamed >= 0) return `slot ${misnamed} is sure of ${result.slots[misnamed].hero}, not ${names[misnamed]}`;
  return undefined;
}

function watchProblem(results, expectedFile, verdictsFile) {
  if (results.length !== 3) return `${results.length} results: ${results.map((scan) => scan.kind)}`;
  return scanProblem(results[0], expectedFile) || scanProblem(results[1], expectedFile, verdictsFile) ||
    scanProblem(results[2], expectedFile);
}

module.exports = { scanProblem, watchProblem };
