'use strict';
// Evaluates a draft description with the addon and prints the candidates
// ranked, each with its strongest reasons.
// Usage: node scripts/show-ranking.js DRAFT.json [--reasons N]
const fs = require('node:fs');
const addon = require('../draftcore');

const [file, flag, count] = process.argv.slice(2);
if (!file || file === '--help') {
  console.log('Usage: node scripts/show-ranking.js DRAFT.json [--reasons N]');
  process.exit(file ? 0 : 2);
}
const reasonsShown = flag === '--reasons' ? Number(count) : 2;

const result = addon.processInput(fs.readFileSync(file, 'utf8'));
if (result === 'Pickerfailure') {
  console.error(`${file} is not a valid draft description (see the line above)`);
  process.exit(1);
}
const { heroes, team1, team2 } = JSON.parse(result);
console.log(`Your team: ${team1.members.join(', ') || '(none)'}  |  Enemy: ${team2.members.join(', ') || '(none)'}`);
console.log(`Estimated win rates: yours ${(team1.net_draft_win_rate * 100).toFixed(1)}%, ` +
            `enemy ${(team2.net_draft_win_rate * 100).toFixed(1)}%\n`);
heroes.forEach((hero, index) => {
  const name = hero.hero_detail.name;
  console.log(`${String(index + 1).padStart(3)}. ${name.padEnd(20)} ${hero.total_score.toFixed(2).padStart(7)}`);
  const reasons = hero.scoring.flatMap((factor) => Object.values(factor.score_reasons))
    .sort((a, b) => Math.abs(b.point_shift) - Math.abs(a.point_shift))
    .slice(0, reasonsShown);
  for (const reason of reasons) console.log(`       ${reason.display_string.trim()}`);
});
