#!/usr/bin/env node
'use strict';
// draftcore-cli: ranks the candidates of a draft description and shows why.
const fs = require('node:fs');
const { parseArgs, getSystemErrorMap } = require('node:util');

// The most a draft may hold: a real one is a few megabytes at most, and a
// bound keeps standard input such as /dev/zero from filling the memory.
const inputLimit = 128 * 1024 * 1024;
const tooLarge = 'it is larger than 128 MiB, the most a draft may hold';

const usage = `Usage: draftcore-cli DRAFT.json [--top N] [--hero NAME] [--all] [--enemy] [--json]
       draftcore-cli --help | --version

Evaluates the draft description DRAFT.json ("-" reads standard input; at
most 128 MiB) and prints the candidates for the next pick ranked, each with
its strongest reasons.

  --top N      show the best N candidates (default 10)
  --hero NAME  show all thirteen factors of one hero, with every reason
               (the name's case does not matter)
  --all        include the heroes already picked (marked); once both teams
               have five picks, only --all shows the table
  --enemy      evaluate the draft from the enemy's side (teams swapped, any
               role): the picks the enemy would want, yours to deny
  --json       print the result document as the engine returns it
  -h, --help   show this text
  --version    show the package version

Sliders and totals: a factor's slider v gives it the weight 10^((v-5)/2.5)
(5 gives 1, 7.5 gives 10, 10 gives 100; 0 or less turns the factor off).
The engine then divides each factor's points by the larger of 2 and their
spread across all candidates (the standard deviation), and a hero's Total
is the sum of its thirteen factors. So a higher weight counts only until the
factor's spread reaches 2: past that point it changes nothing.

Exit status: 0 done, 1 the draft could not be read or evaluated or the
output could not be written, 2 bad usage. Colour is used on a terminal
unless NO_COLOR is set or TERM is "dumb".`;

const options = {
  top: { type: 'string' },
  hero: { type: 'string' },
  all: { type: 'boolean' },
  enemy: { type: 'boolean' },
  json: { type: 'boolean' },
  help: { type: 'boolean', short: 'h' },
  version: { type: 'boolean' },
};
const expectedValue = { top: 'a whole number of 1 or more', hero: "a hero's name" };

class UsageError extends Error {}

// Options are checked here, token by token, so that the messages are ours.
function readArguments(argv) {
  const { values, positionals, tokens } = parseArgs({ args: argv, options, allowPositionals: true, strict: false, tokens: true });
  for (const token of tokens) {
    if (token.kind !== 'option') continue;
    const option = Object.hasOwn(options, token.name) ? options[token.name] : null;
    if (!option) throw new UsageError(`unknown option "${token.rawName}"`);
    // A value taken from the next argument that looks like an option is taken as missing.
    const missing = token.value === undefined || (!token.inlineValue && token.value.startsWith('-'));
    if (option.type === 'string' && missing) throw new UsageError(`${token.rawName} needs a value: ${expectedValue[token.name]}`);
    if (option.type === 'boolean' && token.inlineValue) throw new UsageError(`${token.rawName} takes no value`);
  }
  if (values.help || values.version) return values;
  if (positionals.length !== 1) {
    throw new UsageError(positionals.length ? `one draft file at a time, not ${positionals.length}` : 'no draft file given (a file name, or "-" for standard input)');
  }
  const top = values.top === undefined ? 10 : Number(values.top);
  if (!Number.isInteger(top) || top < 1) throw new UsageError(`--top takes ${expectedValue.top}, not "${values.top}"`);
  return { ...values, file: positionals[0], top };
}

// A system error in plain words: "no space left on device (ENOSPC)".
function describe(error) {
  const known = typeof error.errno === 'number' && getSystemErrorMap().get(error.errno);
  return known ? `${known[1]} (${known[0]})` : error.message;
}

// Styles that are plain text when colour is off.
function palette(enabled) {
  const style = (open) => (text) => (enabled ? `\x1b[${open}m${text}\x1b[0m` : text);
  return { bold: style('1'), dim: style('2'), good: style('32'), bad: style('31') };
}

const number = (value) => (value === null ? 'n/a' : value.toFixed(2));
const signed = (value) => (value === null ? '  n/a' : `${value >= 0 ? '+' : ''}${value.toFixed(2)}`);
const percent = (rate) => (rate === null ? 'n/a' : `${(rate * 100).toFixed(1)}%`);
const magnitude = (reason) => Math.abs(reason.point_shift ?? 0);
const strongestFirst = (reasons) => [...reasons].sort((a, b) => magnitude(b) - magnitude(a));
const allReasons = (hero) => hero.scoring.flatMap((factor) => Object.values(factor.score_reasons));
// Names and sentences come from the draft: control characters are shown
// escaped, so that they can neither break the layout nor drive the terminal.
const printable = (text) => text.replace(/[\x00-\x1f\x7f-\x9f]/g, (c) => `\\u${c.charCodeAt(0).toString(16).padStart(4, '0')}`);
const reasonText = (reason) => printable(reason.display_string.trim());
const columns = (text) => [...text].length;

// TEXT in lines of at most ROOM columns, broken between words only: a word
// longer than ROOM stands alone on its line.
function wrap(text, room) {
  const lines = [''];
  for (const word of text.split(/ +/).filter(Boolean)) {
    const line = lines[lines.length - 1];
    if (line && columns(line) + 1 + columns(word) > room) lines.push(word);
    else lines[lines.length - 1] = line ? `${line} ${word}` : word;
  }
  return lines;
}

// Whose view a document gives: the engine's player side is the enemy's
// team under --enemy.
function sides(document, enemyView) {
  const [mine, theirs] = enemyView ? [document.team2, document.team1] : [document.team1, document.team2];
  const picked = new Map();
  for (const name of theirs.members) picked.set(name, 'enemy pick');
  for (const name of mine.members) picked.set(name, 'your pick');
  return { mine, theirs, picked };
}

// A team with five picks has none left; both with five: nothing to recommend.
const complete = (document) => document.team1.members.length >= 5 && document.team2.members.length >= 5;

function layout(document, args, c, width) {
  const { mine, theirs, picked } = sides(document, args.enemy);
  // PREFIX (PREFIXWIDTH columns wide), then TEXT wrapped to the width left
  // from COLUMN on, its lines aligned and styled by STYLE.
  const wrapped = (prefix, prefixWidth, text, style = (line) => line, column = 0) =>
    wrap(text, Math.max(width - column - prefixWidth, 20)).map((line, i) => (i ? ' '.repeat(prefixWidth) : prefix) + style(line));
  const team = (members) => members.map(printable).join(', ') || '(none)';
  const header = [
    ...wrapped(`${c.bold('Your team:')} `, 11, team(mine.members)),
    ...wrapped(`${c.bold('Enemy:')}     `, 11, team(theirs.members)),
    ...wrapped('', 0, `Draft win rate, each side from its own tables: yours ${percent(mine.net_draft_win_rate)}, enemy ${percent(theirs.net_draft_win_rate)}`),
    ...(args.enemy ? wrapped('', 0, 'From the enemy\'s side: the picks the enemy would want, yours to deny. "Team" in the reasons is the enemy\'s team.', c.dim) : []),
    '',
  ];
  const footer = ['', ...wrapped('', 0, 'Total: the sum of the thirteen factors\' points, each factor divided by the larger of 2 and its spread across all candidates (see --help); it compares the candidates of this draft only.', c.dim)];
  const points = (shift) => {
    const text = signed(shift).padStart(7);
    return shift > 0 ? c.good(text) : shift < 0 ? c.bad(text) : c.dim(text);
  };
  // A reason's points and sentence, to be shown from COLUMN on.
  const reasonLines = (reason, column) => wrapped(`${points(reason.point_shift)} `, 8, reasonText(reason), undefined, column);
  // The candidates in ranked order: the heroes already picked are left out
  // unless --all (they stay in the engine's result either way).
  const candidates = document.heroes.filter((hero) => args.all || !picked.has(hero.hero_detail.name));
  return { c, header, footer, points, reasonLines, candidates, picked };
}

function ranking(document, args, view) {
  const { c, header, footer, reasonLines, candidates, picked } = view;
  if (complete(document) && !args.all) {
    return [...header, 'All ten heroes are picked: the draft is complete. --all still shows the table.'];
  }
  const shown = candidates.slice(0, args.top);
  const suffix = (name) => (picked.has(name) ? ` (${picked.get(name)})` : '');
  const width = Math.max(4, ...shown.map((hero) => printable(hero.hero_detail.name).length + suffix(hero.hero_detail.name).length));
  // Columns: rank (4), hero (width), total (7), each followed by two blanks.
  const reasonColumn = 4 + 2 + width + 2 + 7 + 2;
  const lines = [...header, c.bold(`Rank  ${'Hero'.padEnd(width)}    Total  Strongest reasons`)];
  shown.forEach((hero, index) => {
    const name = printable(hero.hero_detail.name);
    const mark = suffix(hero.hero_detail.name);
    const label = `${c.bold(name)}${c.dim(mark)}${' '.repeat(width - name.length - mark.length)}`;
    const first = `${String(index + 1).padStart(4)}  ${label}  ${number(hero.total_score).padStart(7)}  `;
    const reasons = strongestFirst(allReasons(hero)).filter((reason) => reason.point_shift).slice(0, 3);
    const rows = reasons.flatMap((reason) => reasonLines(reason, reasonColumn));
    if (!rows.length) rows.push(c.dim('(no reasons)'));
    rows.forEach((row, i) => lines.push(i === 0 ? first + row : ' '.repeat(reasonColumn) + row));
  });
  if (!shown.length) lines.push(c.dim('(no candidates)'));
  return [...lines, ...footer];
}

function heroDetail(hero, args, view) {
  const { header, footer, points, reasonLines, candidates, picked, c } = view;
  const name = hero.hero_detail.name;
  const place = candidates.includes(hero) ? `, rank ${candidates.indexOf(hero) + 1} of ${candidates.length}` : '';
  const lines = [
    ...header,
    `${c.bold(printable(name))}: total ${number(hero.total_score)}${place}${picked.has(name) ? ` (${picked.get(name)})` : ''}`,
    `Win rate: overall ${percent(hero.hero_detail.heroGlobalWinRate)}, against ${args.enemy ? 'your' : 'the enemy'} team ${percent(hero.hero_detail.heroGameWinRate)}`,
    '',
  ];
  const width = Math.max(...hero.scoring.map((factor) => factor.label_string.length));
  const factors = [...hero.scoring].sort((a, b) => (b.raw_score ?? 0) - (a.raw_score ?? 0));
  for (const factor of factors) {
    lines.push(`${c.bold(factor.label_string.padEnd(width))} ${points(factor.raw_score)}`);
    for (const reason of strongestFirst(Object.values(factor.score_reasons))) lines.push(...reasonLines(reason, 4).map((line) => `    ${line}`));
  }
  return [...lines, ...footer];
}

// Edits needed to turn A into B (Levenshtein).
function distance(a, b) {
  let row = Array.from({ length: b.length + 1 }, (_, j) => j);
  for (let i = 1; i <= a.length; i++) {
    const next = [i];
    for (let j = 1; j <= b.length; j++) next[j] = Math.min(row[j] + 1, next[j - 1] + 1, row[j - 1] + (a[i - 1] === b[j - 1] ? 0 : 1));
    row = next;
  }
  return row[b.length];
}

// The hero called NAME: its exact name first, else the one name that
// differs only in case. Throws with the closest name when there is none.
function findHero(heroes, name) {
  const exact = heroes.find((hero) => hero.hero_detail.name === name);
  if (exact) return exact;
  const wanted = name.toLowerCase();
  const folded = (hero) => hero.hero_detail.name.toLowerCase();
  const alike = [...new Set(heroes.filter((hero) => folded(hero) === wanted).map((hero) => hero.hero_detail.name))].sort();
  if (alike.length === 1) return heroes.find((hero) => hero.hero_detail.name === alike[0]);
  const quoted = (names) => names.map((n) => `"${printable(n)}"`).join(', ');
  if (alike.length) throw new Error(`the draft has several heroes named "${printable(name)}" but for case (${quoted(alike)}): give the name exactly`);
  // The closest: a name holding what was typed, else the fewest edits away.
  let closest = null;
  let nearest = Infinity;
  for (const hero of heroes) {
    const nearness = (folded(hero).includes(wanted) ? 0 : 1e9) + distance(wanted, folded(hero));
    if (nearness < nearest) [closest, nearest] = [hero, nearness];
  }
  throw new Error(`the draft has no hero named "${printable(name)}"${closest ? `; did you mean ${quoted([closest.hero_detail.name])}?` : ''}`);
}

// The bytes of STREAM, refused once they pass the input limit.
async function readBounded(stream) {
  const chunks = [];
  let size = 0;
  for await (const chunk of stream) {
    size += chunk.length;
    if (size > inputLimit) {
      stream.destroy();
      throw new Error(tooLarge);
    }
    chunks.push(chunk);
  }
  return Buffer.concat(chunks, size);
}

// FILE opened for reading if it is a regular file. Opening does not wait
// (a FIFO would block until a writer came); what it is, is asked of the
// opened file, so that it cannot change in between.
function openRegularFile(file) {
  const fd = fs.openSync(file, fs.constants.O_RDONLY | (fs.constants.O_NONBLOCK ?? 0));
  const stat = fs.fstatSync(fd);
  const kind = stat.isFile() ? null : stat.isDirectory() ? 'a directory' : stat.isFIFO() ? 'a FIFO'
    : stat.isCharacterDevice() ? 'a character device' : stat.isBlockDevice() ? 'a block device' : 'a socket';
  if (!kind && stat.size <= inputLimit) return fs.createReadStream(null, { fd });
  fs.closeSync(fd);
  throw new Error(kind ? `it is ${kind}, not a regular file` : tooLarge);
}

// The draft's text. Bytes that are not UTF-8 are refused, as the engine
// refuses them, rather than read as U+FFFD into names that then match nothing.
async function readDraft(file) {
  const bytes = await readBounded(file === '-' ? process.stdin : openRegularFile(file));
  try {
    return new TextDecoder('utf-8', { fatal: true, ignoreBOM: true }).decode(bytes);
  } catch {
    throw new Error('it is not UTF-8 text');
  }
}

// The same draft from the enemy's side: the teams swapped, and any role,
// since the enemy's next picker may play any. TEXT has been read by the
// engine already, so it is a draft; a record may be given as an array.
function enemySide(text) {
  const draft = JSON.parse(text);
  const [player, enemy, role] = Array.isArray(draft) ? [1, 2, 3] : ['playerCurrentTeam', 'enemyCurrentTeam', 'playerRole'];
  [draft[player], draft[enemy], draft[role]] = [draft[enemy], draft[player], 'ALL'];
  return JSON.stringify(draft);
}

// Writes TEXT to standard output; resolves with the write's error, if any.
const print = (text) => new Promise((resolve) => process.stdout.write(text, resolve));

async function main(argv) {
  let args;
  try {
    args = readArguments(argv);
  } catch (error) {
    if (!(error instanceof UsageError)) throw error;
    process.stderr.write(`draftcore-cli: ${error.message}\n${usage}\n`);
    return 2;
  }
  const output = await produce(args);
  if (typeof output === 'number') return output;
  const error = await print(output);
  // A reader that has seen enough (head) closes the pipe: that ends us quietly.
  if (!error || error.code === 'EPIPE') return 0;
  process.stderr.write(`draftcore-cli: cannot write to standard output: ${describe(error)}\n`);
  return 1;
}

// The text to print, or the exit status when there is nothing to print.
async function produce(args) {
  if (args.help) return `${usage}\n`;
  if (args.version) return `${require('../package.json').version}\n`;
  const name = args.file === '-' ? 'standard input' : args.file;
  const fail = (message) => {
    process.stderr.write(`draftcore-cli: ${message}\n`);
    return 1;
  };
  let text;
  try {
    text = await readDraft(args.file);
  } catch (error) {
    return fail(`cannot read ${name}: ${describe(error)}`);
  }
  let result;
  try {
    // The engine writes the reason, with its line and column, on standard error.
    const { processInput } = require('./index');
    result = processInput(text);
    if (result !== 'Pickerfailure' && args.enemy) result = processInput(enemySide(text));
  } catch (error) {
    return fail(`cannot evaluate ${name}: ${error.message}${error.code ? ` (${error.code})` : ''}`);
  }
  if (result === 'Pickerfailure') return 1;
  if (args.json) return `${result}\n`;
  const document = JSON.parse(result);
  const c = palette(process.stdout.isTTY && !process.env.NO_COLOR && process.env.TERM !== 'dumb');
  const view = layout(document, args, c, (process.stdout.isTTY && process.stdout.columns) || 80);
  if (args.hero === undefined) return `${ranking(document, args, view).join('\n')}\n`;
  let hero;
  try {
    hero = findHero(document.heroes, args.hero);
  } catch (error) {
    return fail(error.message);
  }
  return `${heroDetail(hero, args, view).join('\n')}\n`;
}

// Errors on the standard streams come back through the writes' callbacks;
// one on standard error has nowhere to be told.
process.stdout.on('error', () => {});
process.stderr.on('error', () => {});
main(process.argv.slice(2)).then((status) => {
  process.exitCode = status;
}, (error) => {
  process.stderr.write(`draftcore-cli: ${error.message}\n`);
  process.exitCode = 1;
});
