'use strict';
// draftcore-cli as a user runs it: output, exit statuses, colour.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawnSync } = require('node:child_process');
const addon = require('../../draftcore');

const root = path.join(__dirname, '..', '..');
const cli = path.join(root, 'draftcore', 'cli.js');
const example = path.join(root, 'examples', 'draft', 'draft.json');
const exampleDraft = JSON.parse(fs.readFileSync(example, 'utf8'));

function run(args, { input, env = {} } = {}) {
  const { NO_COLOR, ...inherited } = process.env;
  return spawnSync(process.execPath, [cli, ...args], { input, encoding: 'utf8', env: { ...inherited, ...env } });
}

// The rows of the ranked table: [rank, hero, total].
function rows(stdout) {
  return [...stdout.matchAll(/^ +(\d+) {2}(\S.*?) +(-?\d+\.\d\d) {2}/gm)].map(([, rank, hero, total]) => [Number(rank), hero, Number(total)]);
}

test('the ranked table: candidates not yet picked, best first, with their strongest reasons', () => {
  const { status, stdout, stderr } = run([example, '--top', '5']);
  assert.equal(status, 0, stderr);
  const result = JSON.parse(addon.processInput(JSON.stringify(exampleDraft)));
  const picked = new Set([...exampleDraft.playerCurrentTeam, ...exampleDraft.enemyCurrentTeam]);
  const expected = result.heroes.filter((h) => !picked.has(h.hero_detail.name)).slice(0, 5);
  assert.deepEqual(rows(stdout), expected.map((h, i) => [i + 1, h.hero_detail.name, Number(h.total_score.toFixed(2))]));
  assert.match(stdout, /^Your team: Crystal Maiden, Tidehunter +Enemy: Phantom Assassin, Lion, Viper$/m);
  // The best candidate's strongest reason follows its row.
  const strongest = expected[0].scoring.flatMap((f) => Object.values(f.score_reasons))
    .sort((a, b) => Math.abs(b.point_shift) - Math.abs(a.point_shift))[0];
  assert.match(stdout.split('\n').find((line) => /^ +1 {2}/.test(line)), new RegExp(`${strongest.display_string.trim()}$`));
  assert.doesNotMatch(stdout, /\x1b\[/, 'no colour when standard output is not a terminal');
});

test('--all lists the heroes already picked, marked by side', () => {
  const { status, stdout } = run([example, '--all', '--top', '100']);
  assert.equal(status, 0);
  const listed = rows(stdout).map(([, hero]) => hero);
  assert.equal(listed.length, exampleDraft.heroConfigs.length);
  assert.ok(listed.includes('Tidehunter (your pick)'), listed.join());
  assert.ok(listed.includes('Viper (enemy pick)'), listed.join());
});

test('control characters in names are shown escaped, keeping the columns', () => {
  const { hero, smallDraft } = require('../addon/draft');
  const draft = structuredClone(smallDraft());
  draft.heroConfigs.push(hero('red\x1b[31m\tname'));
  const { status, stdout } = run(['-', '--top', '100'], { input: JSON.stringify(draft) });
  assert.equal(status, 0);
  assert.doesNotMatch(stdout, /[\x00-\x09\x0b-\x1f]/);
  assert.deepEqual(rows(stdout).map(([, name]) => name).sort(), ['Lina', 'Sven', 'red\\u001b[31m\\u0009name']);
});

test('--hero shows all thirteen factors with every reason', () => {
  const { status, stdout } = run([example, '--hero', 'Axe']);
  assert.equal(status, 0);
  const axe = JSON.parse(addon.processInput(JSON.stringify(exampleDraft))).heroes.find((h) => h.hero_detail.name === 'Axe');
  for (const factor of axe.scoring) {
    assert.match(stdout, new RegExp(`^${factor.label_string} +[+-]\\d`, 'm'));
    for (const reason of Object.values(factor.score_reasons)) assert.ok(stdout.includes(reason.display_string.trim()));
  }
  assert.match(stdout, /^Axe: total -?\d+\.\d\d, rank \d+ of \d+$/m);
});

test('--json prints the result document unchanged; "-" reads standard input', () => {
  const text = fs.readFileSync(example, 'utf8');
  const expected = `${addon.processInput(text)}\n`;
  assert.equal(run([example, '--json']).stdout, expected);
  assert.equal(run(['-', '--json'], { input: text }).stdout, expected);
});

test('a draft that does not parse: the reader\'s one line with line and column, exit 1', () => {
  const { status, stdout, stderr } = run(['-'], { input: '{\n  "heroConfigs": [1]\n}' });
  assert.equal(status, 1);
  assert.equal(stdout, '');
  assert.match(stderr, /^[^\n]*expected struct HeroDetail[^\n]*line 2 column \d+\n$/);
});

test('failures and bad usage: exit statuses and messages', () => {
  const missing = path.join(os.tmpdir(), 'draftcore-no-such-draft.json');
  const cases = [
    { args: [missing], status: 1, stderr: /^draftcore-cli: cannot read .*no-such-draft.json: ENOENT/ },
    { args: [example, '--hero', 'Nobody'], status: 1, stderr: /^draftcore-cli: the draft has no hero named "Nobody"\n$/ },
    { args: [], status: 2, stderr: /^draftcore-cli: no draft file given\nUsage: / },
    { args: [example, example], status: 2, stderr: /^draftcore-cli: one draft file at a time\nUsage: / },
    { args: [example, '--top', '0'], status: 2, stderr: /--top takes a whole number/ },
    { args: [example, '--top', 'x'], status: 2, stderr: /--top takes a whole number/ },
    { args: [example, '--top'], status: 2, stderr: /argument missing/ },
    { args: [example, '--colour'], status: 2, stderr: /Unknown option '--colour'/ },
  ];
  // Bytes that are not UTF-8, in a name.
  const broken = Buffer.concat([Buffer.from('{"heroConfigs": [{"name": "Ax'), Buffer.from([0xff]), Buffer.from('e"}]}')]);
  cases.push({ args: ['-'], input: broken, status: 1, stderr: /^draftcore-cli: cannot read -: it is not UTF-8 text\n$/ });
  for (const { args, input, status, stderr } of cases) {
    const ran = run(args, { input });
    assert.equal(ran.status, status, `${args.join(' ')}: ${ran.stderr}`);
    assert.match(ran.stderr, stderr, args.join(' '));
    assert.equal(ran.stdout, '', args.join(' '));
  }
});

test('--help and --version', () => {
  const help = run(['--help']);
  assert.equal(help.status, 0);
  assert.match(help.stdout, /^Usage: draftcore-cli DRAFT.json/);
  const version = run(['--version']);
  assert.equal(version.stdout, `${require('../../package.json').version}\n`);
});

// A terminal through util-linux's script(1), which gives the child a pty.
const hasScript = spawnSync('script', ['--version']).status === 0;

test('colour on a terminal, and never with NO_COLOR', { skip: !hasScript && 'script(1) is not installed' }, () => {
  const onTerminal = (env) => spawnSync('script', ['-qec', `"${process.execPath}" "${cli}" "${example}" --top 1`, '/dev/null'],
    { encoding: 'utf8', env: { ...process.env, NO_COLOR: '', ...env } }).stdout;
  assert.match(onTerminal({}), /\x1b\[1m/);
  assert.doesNotMatch(onTerminal({ NO_COLOR: '1' }), /\x1b\[/);
});
