// A host's use of the package, compiled by the type test. Imports go through
// the package's name, so its "exports" and declarations are what is checked.
import { evaluateDraft, evaluateDraftAsync, factors, plus100, processInput, processInputAsync, sliderWeight, version } from 'draftcore';
import type { DraftError, DraftInput, DraftOutcome, DraftResult, Factor, FactorId, HeroEvaluation, Sliders } from 'draftcore';
import { checkLibrary, findWindow, scanDraft, supportedSizes, watchDraft } from 'draftcore/scanner';
import type { FailureReason, ScanResult, SlotMatch, Verdict } from 'draftcore/scanner';

const sliders: Sliders = {
  counteringEnemyTags: 5, fulfillingRequirements: 5, teamSynergies: 5, unsupportedByTeam: 5,
  enemyCounterProvisions: 5, directlyCountered: 5, isDirectCounter: 5, farmSensitivity: 5,
  outOfRolePick: 5, personalWinRate: 5, teamWinRate: 5, enemyWinRate: 5, powerCurveFix: 5,
};

const draft: DraftInput = {
  heroConfigs: [{
    name: 'Axe',
    directCounters: [{ tagName: 'Lina' }],
    providesToTeam: [{ tagName: 'initiation', ratio: 2, hero: 'Axe' }],
    requiresFromTeam: [],
    requiresFromEnemy: [{ tagName: 'kiting', ratio: null, hero: ['Lina', 'Viper'] }],
    farmRequirement: 2,
    powerCurve: [7, 6, 5, 4],
    forbiddenRoles: ['1', '5'],
    playerWinRate: { games: 10, wins: 6 },
  }],
  playerCurrentTeam: [],
  enemyCurrentTeam: ['Lina'],
  playerRole: 'ALL',
  sliders,
  winRateAgainst: { Axe: { Lina: 0.52 } },
  winRateWith: {},
  soloWr: { Axe: 0.5 },
  defaultRequirements: ['stun'],
};

function strongest(hero: HeroEvaluation): string[] {
  return hero.scoring
    .flatMap((factor) => Object.values(factor.score_reasons))
    .sort((a, b) => Math.abs(b.point_shift ?? 0) - Math.abs(a.point_shift ?? 0))
    .map((reason) => reason.display_string);
}

function read(text: string): DraftResult | undefined {
  return text === 'Pickerfailure' ? undefined : (JSON.parse(text) as DraftResult);
}

const result = read(processInput(JSON.stringify(draft)));
const best = result?.heroes[0];
if (best) {
  const name: string = best.hero_detail.name;
  const total: number | null = best.total_score;
  const ids: FactorId[] = best.scoring.map((factor) => factor.id);
  console.log(name, total, ids, strongest(best), result.team1.team_power_curve.late);
}
const sum: number = plus100(1);

const outcome: DraftOutcome = evaluateDraft(JSON.stringify(draft), { stderr: false });
if (outcome.ok) {
  const parsed = JSON.parse(outcome.result) as DraftResult;
  console.log(parsed.heroes.length, outcome.warnings.lines.join('\n'), outcome.warnings.total);
} else {
  const error: DraftError = outcome.error;
  console.log(`${error.path}: ${error.reason} (line ${error.line}, column ${error.column}, byte ${error.offset})`);
}
const raised: Sliders = { ...sliders };
for (const factor of factors.filter((f: Factor) => f.summary.startsWith('Gains'))) raised[factor.sliderKey] = 7.5;
const labels: Partial<Record<FactorId, string>> = {};
for (const factor of factors) labels[factor.id] = factor.label;
console.log(raised, labels, sliderWeight(7.5), version.package, version.engine, version.build, version.nodeApi.toFixed(0));

async function later(): Promise<void> {
  const later: DraftOutcome = await evaluateDraftAsync(JSON.stringify(draft));
  if (!later.ok) console.log(later.error.description);
  const text: string = await processInputAsync(JSON.stringify(draft));
  console.log(read(text)?.team2.net_draft_win_rate, sum);

  const scan: ScanResult = await scanDraft({ timeoutMs: 10000, hashes: 'hashes.json' });
  switch (scan.kind) {
    case 'heroes': console.log(scan.heroes.slice(0, 5)); break;
    case 'windowNotFound': console.log('start the game'); break;
    case 'unsupportedResolution': console.log(`${scan.width}x${scan.height}`); break;
    case 'failed': console.log(scan.status, scan.timedOut, scan.diagnostic); break;
    default: { const none: never = scan; console.log(none); }
  }
  const probe = await findWindow('Dota 2', { signal: AbortSignal.timeout(5000) });
  if (probe.kind === 'found') console.log(probe.x + probe.width);

  const detailed = await scanDraft({ details: true, workDir: '.' });
  if (detailed.kind === 'heroes') {
    const first: SlotMatch = detailed.slots[0];
    const verdict: Verdict = first.verdict;
    console.log(first.hero, first.runnerUp?.score, first.ratio ?? 'one hero', verdict);
  } else if (detailed.kind === 'failed') {
    const reason: FailureReason = detailed.reason;
    console.log(reason === 'libraryMissing' ? 'install a library' : detailed.diagnostic);
  }
  const controller = new AbortController();
  for await (const change of watchDraft({ details: true, intervalMs: 500, signal: controller.signal })) {
    if (change.kind === 'heroes') console.log(change.slots.filter((slot) => slot.verdict === 'sure').length);
  }
  const checked = await checkLibrary('hashes.json', null);
  if (checked.kind === 'checked' && !checked.sound) console.log(checked.faults.join('\n'), checked.summary);
  console.log(supportedSizes().map(({ width, height }) => width * height));
}
void later();

// What the declarations must refuse.
// @ts-expect-error: not one of the thirteen factors
const unknownFactor: FactorId = 'luck';
// @ts-expect-error: a power curve has four phases
const shortCurve: DraftInput['heroConfigs'][0]['powerCurve'] = [1, 2, 3];
// @ts-expect-error: roles are texts
const numericRole: DraftInput['playerRole'] = 1;
// @ts-expect-error: a slider missing
const fewSliders: Sliders = { counteringEnemyTags: 5 };
// @ts-expect-error: names exist only on a successful scan
async function namesWithoutCheck(): Promise<string[]> { return (await scanDraft()).heroes; }
// @ts-expect-error: slots only come with details
async function slotsWithoutDetails(): Promise<unknown> { const s = await scanDraft(); return s.kind === 'heroes' && s.slots; }
// @ts-expect-error: not a verdict
const maybe: Verdict = 'maybe';
// @ts-expect-error: processInput takes text
processInput(draft);
// @ts-expect-error: a window is found by its title
void findWindow();
// @ts-expect-error: the result is there only when the draft parsed
const unchecked: string = evaluateDraft('{}').result;
// @ts-expect-error: stderr is true or false
evaluateDraft('{}', { stderr: 'yes' });
// @ts-expect-error: the tables are read-only
factors[0].order = 2;
console.log(unknownFactor, shortCurve, numericRole, fewSliders, namesWithoutCheck, slotsWithoutDetails, maybe, unchecked);
