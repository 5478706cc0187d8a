'use strict';
// draftcore-cli as a user runs it: output, exit statuses, colour.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawn, spawnSync } = require('node:child_process');
const addon = require('../../draftcore');
const { hero, smallDraft, fullDraft } = require('../addon/draft');

const root = path.join(__dirname, '..', '..');
const cli = path.join(root, 'draftcore', 'cli.js');
const example = path.join(root, 'examples', 'draft', 'draft.json');
const exampleDraft = JSON.parse(fs.readFileSync(example, 'utf8'));
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'draftcore-cli-'));
test.after(() => fs.rmSync(scratch, { recursive: true, force: true }));

function run(args, { input, env = {}, stdio, timeout } = {}) {
  const { NO_COLOR, ...inherited } = process.env;
  return spawnSync(process.execPath, [cli, ...args], { input, stdio, timeout, encoding: 'utf8', env: { ...inherited, ...env } });
}

const evaluate = (draft) => JSON.parse(addon.processInput(JSON.stringify(draft)));
const unpicked = (result, draft) => {
  const picked = new Set([...draft.playerCurrentTeam, ...draft.enemyCurrentTeam]);
  return result.heroes.filter((h) => !picked.has(h.hero_detail.name));
};
const reasonsOf = (h) => h.scoring.flatMap((f) => Object.values(f.score_reasons));
// The sentences of the reasons the table shows for a hero: its strongest three.
const strongest = (h) => reasonsOf(h).filter((r) => r.point_shift).sort((a, b) => Math.abs(b.point_shift) - Math.abs(a.point_shift))
  .slice(0, 3).map((r) => r.display_string.trim());
const flat = (stdout) => stdout.replace(/\n/g, ' ');

// The rows of the ranked table: [rank, hero, total].
function rows(stdout) {
  return [...stdout.matchAll(/^ +(\d+) {2}(\S.*?) +(-?\d+\.\d\d) {2}/gm)].map(([, rank, hero, total]) => [Number(rank), hero, Number(total)]);
}

// The output with each wrapped sentence joined again: a continuation line is
// indented to the column where the sentence began.
function unwrapped(stdout) {
  const table = stdout.match(/^(Rank .*Total {2})Strongest reasons$/m);
  const column = table ? table[1].length + 8 : 12;
  return stdout.replace(new RegExp(`\n {${column}}(?=\\S)`, 'g'), ' ');
}

test('the ranked table: candidates not yet picked, best first, with their strongest reasons', () => {
  const { status, stdout, stderr } = run([example, '--top', '5']);
  assert.equal(status, 0, stderr);
  const expected = unpicked(evaluate(exampleDraft), exampleDraft).slice(0, 5);
  assert.deepEqual(rows(stdout), expected.map((h, i) => [i + 1, h.hero_detail.name, Number(h.total_score.toFixed(2))]));
  assert.match(stdout, /^Your team: Crystal Maiden, Tidehunter\nEnemy: {5}Phantom Assassin, Lion, Viper\n/);
  assert.match(stdout, /^Draft win rate, each side from its own tables: yours 50\.7%, enemy 52\.5%$/m);
  assert.match(flat(stdout), / {2}Total: the sum of the thirteen factors' points, each factor divided by the larger of 2 and its spread across all candidates/);
  // The best candidate's strongest reason follows its row.
  assert.ok(unwrapped(stdout).split('\n').find((line) => /^ +1 {2}/.test(line)).endsWith(strongest(expected[0])[0]));
  assert.doesNotMatch(stdout, /\x1b\[/, 'no colour when standard output is not a terminal');
});

test('--all lists the heroes already picked, marked by side', () => {
  const { status, stdout } = run([example, '--all', '--top', '100']);
  assert.equal(status, 0);
  const listed = rows(stdout).map(([, name]) => name);
  assert.equal(listed.length, exampleDraft.heroConfigs.length);
  assert.ok(listed.includes('Tidehunter (your pick)'), listed.join());
  assert.ok(listed.includes('Viper (enemy pick)'), listed.join());
});

test('reasons wrap between words to 80 columns when not a terminal; a longer word stands alone, whole', () => {
  const tag = `a${'b'.repeat(90)}c`;
  const draft = structuredClone(smallDraft());
  draft.heroConfigs[3].providesToTeam = [{ tagName: tag, ratio: 1 }];
  draft.defaultRequirements = [tag];
  const axe = evaluate(exampleDraft).heroes.find((h) => h.hero_detail.name === 'Axe');
  for (const [args, input, sentences] of [
    [[example, '--all', '--top', '100'], undefined, evaluate(exampleDraft).heroes.flatMap(strongest)],
    [[example, '--hero', 'Axe'], undefined, reasonsOf(axe).map((r) => r.display_string.trim())],
    [['-', '--all'], JSON.stringify(draft), evaluate(draft).heroes.flatMap(strongest)],
  ]) {
    const { status, stdout } = run(args, { input });
    assert.equal(status, 0);
    for (const line of stdout.split('\n')) assert.ok(line.length <= 80 || line.trim() === tag, `${args}: ${line}`);
    assert.ok(stdout.split('\n').some((line) => line.length > 70), 'lines are filled');
    for (const sentence of sentences) assert.ok(unwrapped(stdout).includes(sentence), `${args}: "${sentence}" not found whole`);
  }
});

test('control characters in names are shown escaped, keeping the columns', () => {
  const draft = structuredClone(smallDraft());
  draft.heroConfigs.push(hero('red\x1b[31m\tname'));
  const { status, stdout } = run(['-', '--top', '100'], { input: JSON.stringify(draft) });
  assert.equal(status, 0);
  assert.doesNotMatch(stdout, /[\x00-\x09\x0b-\x1f]/);
  assert.deepEqual(rows(stdout).map(([, name]) => name).sort(), ['Lina', 'Sven', 'red\\u001b[31m\\u0009name']);
});

test('--hero shows all thirteen factors with every reason; the name\'s case does not matter', () => {
  const { status, stdout } = run([example, '--hero', 'Axe']);
  assert.equal(status, 0);
  const axe = evaluate(exampleDraft).heroes.find((h) => h.hero_detail.name === 'Axe');
  for (const factor of axe.scoring) {
    assert.match(stdout, new RegExp(`^${factor.label_string} +[+-]\\d`, 'm'));
  }
  for (const { display_string: text } of reasonsOf(axe)) assert.ok(unwrapped(stdout).includes(text.trim()), text);
  assert.match(stdout, /^Axe: total -?\d+\.\d\d, rank \d+ of \d+$/m);
  assert.equal(run([example, '--hero', 'aXE']).stdout, stdout);
});

test('--hero with no such hero suggests the closest name; names alike but for case must be given exactly', () => {
  const draft = structuredClone(smallDraft());
  draft.heroConfigs.push(hero('LINA'));
  draft.soloWr.LINA = 0.5;
  const cases = [
    [[example, '--hero', 'axx'], 'the draft has no hero named "axx"; did you mean "Axe"?'],
    [[example, '--hero', 'crystal'], 'the draft has no hero named "crystal"; did you mean "Crystal Maiden"?'],
    [[example, '--hero', 'Witchdoctor'], 'the draft has no hero named "Witchdoctor"; did you mean "Witch Doctor"?'],
    [['-', '--hero', 'lina'], 'the draft has several heroes named "lina" but for case ("LINA", "Lina"): give the name exactly', JSON.stringify(draft)],
  ];
  for (const [args, message, input] of cases) {
    const ran = run(args, { input });
    assert.deepEqual([ran.status, ran.stdout, ran.stderr], [1, '', `draftcore-cli: ${message}\n`], args.join(' '));
  }
  assert.match(run(['-', '--hero', 'LINA'], { input: JSON.stringify(draft) }).stdout, /^LINA: total/m);
});

test('a complete draft (five picks a side): no picks recommended; --all still shows the table', () => {
  const draft = structuredClone(exampleDraft);
  draft.playerCurrentTeam.push('Axe', 'Zeus', 'Witch Doctor');
  draft.enemyCurrentTeam.push('Pudge', 'Lina');
  const ranked = run(['-'], { input: JSON.stringify(draft) });
  assert.equal(ranked.status, 0);
  assert.match(ranked.stdout, /^All ten heroes are picked: the draft is complete\. --all still shows the table\.$/m);
  assert.deepEqual(rows(ranked.stdout), []);
  const all = run(['-', '--all'], { input: JSON.stringify(draft) });
  assert.equal(rows(all.stdout).length, 10);
  assert.doesNotMatch(all.stdout, /draft is complete/);
});

test('--enemy: the draft from the enemy\'s side, teams swapped and any role', () => {
  const swapped = { ...exampleDraft, playerCurrentTeam: exampleDraft.enemyCurrentTeam, enemyCurrentTeam: exampleDraft.playerCurrentTeam, playerRole: 'ALL' };
  const expected = addon.processInput(JSON.stringify(swapped));
  // The draft given as an object, and as the array of its nine values.
  const asArray = JSON.stringify(['heroConfigs', 'playerCurrentTeam', 'enemyCurrentTeam', 'playerRole', 'sliders',
    'winRateAgainst', 'winRateWith', 'soloWr', 'defaultRequirements'].map((key) => exampleDraft[key]));
  assert.equal(run([example, '--enemy', '--json']).stdout, `${expected}\n`);
  assert.equal(run(['-', '--enemy', '--json'], { input: asArray }).stdout, `${expected}\n`);
  const { status, stdout } = run([example, '--enemy', '--top', '3']);
  assert.equal(status, 0);
  const best = unpicked(JSON.parse(expected), exampleDraft).slice(0, 3);
  assert.deepEqual(rows(stdout), best.map((h, i) => [i + 1, h.hero_detail.name, Number(h.total_score.toFixed(2))]));
  // Told from the user's side still.
  assert.match(stdout, /^Your team: Crystal Maiden, Tidehunter\nEnemy: {5}Phantom Assassin, Lion, Viper\n/);
  assert.match(flat(stdout), /% From the enemy's side: the picks the enemy would want, yours to deny\./);
  assert.ok(rows(run([example, '--enemy', '--all', '--top', '100']).stdout).some(([, name]) => name === 'Viper (enemy pick)'));
});

test('--json prints the result document unchanged; "-" reads standard input', () => {
  const text = fs.readFileSync(example, 'utf8');
  const expected = `${addon.processInput(text)}\n`;
  assert.equal(run([example, '--json']).stdout, expected);
  assert.equal(run(['-', '--json'], { input: text }).stdout, expected);
});

test('a draft that does not parse: the reader\'s one line with line and column, exit 1', () => {
  for (const args of [['-'], ['-', '--enemy']]) {
    const { status, stdout, stderr } = run(args, { input: '{\n  "heroConfigs": [1]\n}' });
    assert.equal(status, 1);
    assert.equal(stdout, '');
    assert.match(stderr, /^[^\n]*expected struct HeroDetail[^\n]*line 2 column \d+\n$/);
  }
});

// The messages, word for word: what was wrong and what is expected instead.
test('failures and bad usage: exit statuses and messages', () => {
  const missing = path.join(scratch, 'no-such-draft.json');
  const usage = 2;
  const cases = [
    [[missing], 1, `cannot read ${missing}: no such file or directory (ENOENT)`],
    [[example, '--hero', 'Nobody'], 1, 'the draft has no hero named "Nobody"; did you mean "Lion"?'],
    [[], usage, 'no draft file given (a file name, or "-" for standard input)'],
    [[example, example], usage, 'one draft file at a time, not 2'],
    [[example, '--top', '0'], usage, '--top takes a whole number of 1 or more, not "0"'],
    [[example, '--top', '2.5'], usage, '--top takes a whole number of 1 or more, not "2.5"'],
    [[example, '--top'], usage, '--top needs a value: a whole number of 1 or more'],
    [[example, '--top', '-1'], usage, '--top needs a value: a whole number of 1 or more'],
    [[example, '--hero'], usage, '--hero needs a value: a hero\'s name'],
    [[example, '--hero', '--all'], usage, '--hero needs a value: a hero\'s name'],
    [[example, '--all=yes'], usage, '--all takes no value'],
    [[example, '--colour'], usage, 'unknown option "--colour"'],
    [[example, '-x'], usage, 'unknown option "-x"'],
  ];
  for (const [args, status, message] of cases) {
    const ran = run(args);
    assert.equal(ran.status, status, `${args.join(' ')}: ${ran.stderr}`);
    assert.equal(ran.stderr.split('\n')[0], `draftcore-cli: ${message}`, args.join(' '));
    if (status === usage) assert.match(ran.stderr, /\nUsage: draftcore-cli DRAFT.json/);
    assert.equal(ran.stdout, '', args.join(' '));
  }
  // Bytes that are not UTF-8, in a name.
  const broken = Buffer.concat([Buffer.from('{"heroConfigs": [{"name": "Ax'), Buffer.from([0xff]), Buffer.from('e"}]}')]);
  assert.equal(run(['-'], { input: broken }).stderr, 'draftcore-cli: cannot read standard input: it is not UTF-8 text\n');
});

test('input that is not a regular file, or more than 128 MiB, is refused unread', () => {
  const fifo = path.join(scratch, 'draft.fifo');
  spawnSync('mkfifo', [fifo]);
  const large = path.join(scratch, 'large.json');
  fs.writeFileSync(large, '');
  fs.truncateSync(large, 128 * 1024 * 1024 + 1);
  const zero = fs.openSync('/dev/zero', 'r');
  const tooLarge = 'it is larger than 128 MiB, the most a draft may hold';
  const cases = [
    [['/dev/zero'], undefined, 'cannot read /dev/zero: it is a character device, not a regular file'],
    [[scratch], undefined, `cannot read ${scratch}: it is a directory, not a regular file`],
    [[fifo], undefined, `cannot read ${fifo}: it is a FIFO, not a regular file`],
    [[large], undefined, `cannot read ${large}: ${tooLarge}`],
    [['-'], [zero, 'pipe', 'pipe'], `cannot read standard input: ${tooLarge}`],
  ];
  for (const [args, stdio, message] of cases) {
    // A reader without a bound would fill the memory: stop it soon.
    const ran = run(args, { stdio, timeout: 10000 });
    assert.deepEqual([ran.status, ran.stdout, ran.stderr], [1, '', `draftcore-cli: ${message}\n`], args.join(' '));
  }
  fs.closeSync(zero);
});

test('an error thrown by the engine: one line, exit 1', () => {
  // An engine that fails as a result too long for a JavaScript string does.
  const engine = path.join(scratch, 'failing-engine.js');
  fs.writeFileSync(engine, `exports.processInput = () => { throw Object.assign(new Error('the result is too long'), { code: 'GenericFailure' }); };
exports.factors = [];  // the tables the package hands out
exports.version = {};\n`);
  const { status, stdout, stderr } = run([example], { env: { DRAFTCORE_ADDON: engine } });
  assert.deepEqual([status, stdout, stderr], [1, '', `draftcore-cli: cannot evaluate ${example}: the result is too long (GenericFailure)\n`]);
});

// The output into a pipe whose reader has gone before anything is written,
// as with `| true`.
function runIntoClosedPipe(args) {
  return new Promise((resolve) => {
    const child = spawn(process.execPath, [cli, ...args], { stdio: ['ignore', 'pipe', 'pipe'] });
    child.stdout.destroy();
    let stderr = '';
    child.stderr.setEncoding('utf8').on('data', (data) => { stderr += data; });
    child.on('close', (status) => resolve({ status, stderr }));
  });
}

test('a reader that stops early ends the output quietly; other write errors: one line, exit 1', async () => {
  const large = path.join(scratch, 'full.json');
  fs.writeFileSync(large, JSON.stringify(fullDraft(150)));
  for (const args of [[large, '--json'], [large, '--all', '--top', '1000'], [example, '--hero', 'Axe'], [example], ['--help'], ['-h']]) {
    assert.deepEqual(await runIntoClosedPipe(args), { status: 0, stderr: '' }, args.join(' '));
  }
  // `| head -1`, the reader leaving with most of the output unread.
  const headed = spawnSync('bash', ['-c', 'set -o pipefail; "$0" "$1" "$2" --json | head -c 11', process.execPath, cli, large], { encoding: 'utf8' });
  assert.deepEqual([headed.status, headed.stdout, headed.stderr], [0, '{"heroes":[', '']);
  for (const args of [[example], [example, '--json'], ['--help']]) {
    const full = fs.openSync('/dev/full', 'w');
    const ran = run(args, { stdio: ['ignore', full, 'pipe'] });
    fs.closeSync(full);
    assert.deepEqual([ran.status, ran.stderr], [1, 'draftcore-cli: cannot write to standard output: no space left on device (ENOSPC)\n'], args.join(' '));
  }
});

test('--help (and -h) explains the sliders and the rescaling; --version', () => {
  const help = run(['--help']);
  assert.equal(help.status, 0);
  assert.match(help.stdout, /^Usage: draftcore-cli DRAFT.json/);
  assert.match(help.stdout.replace(/\n/g, ' '), /divides each factor's points by the larger of 2 and their spread across all candidates/);
  assert.match(help.stdout.replace(/\n/g, ' '), /a higher weight counts only until the factor's spread reaches 2/);
  assert.equal(run(['-h']).stdout, help.stdout);
  const version = run(['--version']);
  assert.equal(version.stdout, `${require('../../package.json').version}\n`);
});

// The worked example the README gives: on the example draft, Witch Doctor's
// "Fulfilling Requirements" as its slider goes from 5 to 7.5 to 10.
test('a slider past the point where its factor\'s spread reaches 2 changes nothing', () => {
  const shown = [5, 7.5, 10].map((value) => {
    const draft = structuredClone(exampleDraft);
    draft.sliders.fulfillingRequirements = value;
    const { stdout } = run(['-', '--hero', 'Witch Doctor'], { input: JSON.stringify(draft) });
    return [stdout.match(/^Witch Doctor: total (\S+), rank (\d+)/m).slice(1).join(' '), stdout.match(/^Fulfilling Requirements +(\S+)$/m)[1]];
  });
  assert.deepEqual(shown, [['-3.24 3', '+1.00'], ['-1.04 2', '+3.21'], ['-1.04 2', '+3.21']]);
});

// A terminal through util-linux's script(1), which gives the child a pty.
const hasScript = spawnSync('script', ['--version']).status === 0;
const onTerminal = (args, env, setup = '') => spawnSync('script', ['-qec', `${setup}"${process.execPath}" "${cli}" ${args}`, '/dev/null'],
  { encoding: 'utf8', env: { ...process.env, NO_COLOR: '', TERM: 'xterm', ...env } }).stdout;

test('colour on a terminal, and never with NO_COLOR or TERM=dumb', { skip: !hasScript && 'script(1) is not installed' }, () => {
  assert.match(onTerminal(`"${example}" --top 1`, {}), /\x1b\[1m/);
  assert.doesNotMatch(onTerminal(`"${example}" --top 1`, { NO_COLOR: '1' }), /\x1b\[/);
  assert.doesNotMatch(onTerminal(`"${example}" --top 1`, { TERM: 'dumb' }), /\x1b\[/);
});

test('on a terminal, reasons wrap to its width', { skip: !hasScript && 'script(1) is not installed' }, () => {
  const stdout = onTerminal(`"${example}" --top 3`, { NO_COLOR: '1' }, 'stty cols 60; ').replace(/\r/g, '');
  const lines = stdout.split('\n');
  assert.ok(lines.every((line) => line.length <= 60), stdout);
  assert.ok(lines.some((line) => line.length > 50), stdout);
  for (const sentence of unpicked(evaluate(exampleDraft), exampleDraft).slice(0, 3).flatMap(strongest)) {
    assert.ok(unwrapped(stdout).includes(sentence), sentence);
  }
});
