'use strict';
// draftcore-cli as a user runs it: output, exit statuses, colour.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawn, spawnSync } = require('node:child_process');
const addon = require('../../draftcore');
const { fullDraft } = require('../addon/draft');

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
  const missing = path.join(scratch, 'no-such-draft.json');
  const cases = [
    { args: [missing], status: 1, stderr: /^draftcore-cli: cannot read .*no-such-draft.json: no such file or directory \(ENOENT\)\n$/ },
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
  cases.push({ args: ['-'], input: broken, status: 1, stderr: /^draftcore-cli: cannot read standard input: it is not UTF-8 text\n$/ });
  for (const { args, input, status, stderr } of cases) {
    const ran = run(args, { input });
    assert.equal(ran.status, status, `${args.join(' ')}: ${ran.stderr}`);
    assert.match(ran.stderr, stderr, args.join(' '));
    assert.equal(ran.stdout, '', args.join(' '));
  }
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
  fs.writeFileSync(engine, `exports.processInput = () => { throw Object.assign(new Error('the result is too long'), { code: 'GenericFailure' }); };\n`);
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
  for (const args of [[large, '--json'], [large, '--all', '--top', '1000'], [example, '--hero', 'Axe'], [example], ['--help']]) {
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

test('--help and --version', () => {
  const help = run(['--help']);
  assert.equal(help.status, 0);
  assert.match(help.stdout, /^Usage: draftcore-cli DRAFT.json/);
  const version = run(['--version']);
  assert.equal(version.stdout, `${require('../../package.json').version}\n`);
});

// A terminal through util-linux's script(1), which gives the child a pty.
const hasScript = spawnSync('script', ['--version']).status === 0;

test('colour on a terminal, and never with NO_COLOR or TERM=dumb', { skip: !hasScript && 'script(1) is not installed' }, () => {
  const onTerminal = (env) => spawnSync('script', ['-qec', `"${process.execPath}" "${cli}" "${example}" --top 1`, '/dev/null'],
    { encoding: 'utf8', env: { ...process.env, NO_COLOR: '', TERM: 'xterm', ...env } }).stdout;
  assert.match(onTerminal({}), /\x1b\[1m/);
  assert.doesNotMatch(onTerminal({ NO_COLOR: '1' }), /\x1b\[/);
  assert.doesNotMatch(onTerminal({ TERM: 'dumb' }), /\x1b\[/);
});
