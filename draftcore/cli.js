#!/usr/bin/env node
'use strict';
// draftcore-cli: ranks the candidates of a draft description and shows why.
const fs = require('node:fs');
const { parseArgs, getSystemErrorMap } = require('node:util');

// The most a draft may hold: a real one is a few megabytes at most, and a
// bound keeps standard input such as /dev/zero from filling the memory.
const inputLimit = 128 * 1024 * 1024;
const tooLarge = 'it is larger than 128 MiB, the most a draft may hold';

const usage = `Usage: draftcore-cli DRAFT.json [--top N] [--hero NAME] [--all] [--json]
       draftcore-cli --help | --version

Evaluates the draft description DRAFT.json ("-" reads standard input; at
most 128 MiB) and prints the candidates ranked, each with its strongest
reasons.

  --top N      show the best N candidates (default 10)
  --hero NAME  show all thirteen factors of one hero, with every reason
  --all        include the heroes already picked (marked)
  --json       print the result document as the engine returns it
  --help       show this text
  --version    show the package version

Exit status: 0 done, 1 the draft could not be read or evaluated or the
output could not be written, 2 bad usage. Colour is used on a terminal
unless NO_COLOR is set or TERM is "dumb".`;

const options = {
  top: { type: 'string' },
  hero: { type: 'string' },
  all: { type: 'boolean' },
  json: { type: 'boolean' },
  help: { type: 'boolean' },
  version: { type: 'boolean' },
};

class UsageError extends Error {}

function readArguments(argv) {
  let parsed;
  try {
    parsed = parseArgs({ args: argv, options, allowPositionals: true, strict: true });
  } catch (error) {
    throw new UsageError(error.message);
  }
  const { values, positionals } = parsed;
  if (values.help || values.version) return values;
  if (positionals.length !== 1) throw new UsageError(positionals.length ? 'one draft file at a time' : 'no draft file given');
  const top = values.top === undefined ? 10 : Number(values.top);
  if (!Number.isInteger(top) || top < 1) throw new UsageError(`--top takes a whole number of 1 or more, not "${values.top}"`);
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

function pickedBy(document) {
  const sides = new Map();
  for (const name of document.team2.members) sides.set(name, 'enemy pick');
  for (const name of document.team1.members) sides.set(name, 'your pick');
  return sides;
}

function header(document, c) {
  const team = (members) => members.map(printable).join(', ') || '(none)';
  return [
    `${c.bold('Your team:')} ${team(document.team1.members)}   ${c.bold('Enemy:')} ${team(document.team2.members)}`,
    `Draft win rate: yours ${percent(document.team1.net_draft_win_rate)}, enemy ${percent(document.team2.net_draft_win_rate)}`,
    '',
  ];
}

function points(reason, c) {
  const text = signed(reason.point_shift).padStart(7);
  return reason.point_shift > 0 ? c.good(text) : reason.point_shift < 0 ? c.bad(text) : c.dim(text);
}

// The candidates in ranked order: the heroes already picked are left out
// unless ALL (they stay in the engine's result either way).
function candidates(document, all) {
  const picked = pickedBy(document);
  return document.heroes.filter((hero) => all || !picked.has(hero.hero_detail.name));
}

function ranking(document, { top, all }, c) {
  const picked = pickedBy(document);
  const shown = candidates(document, all).slice(0, top);
  const suffix = (name) => (picked.has(name) ? ` (${picked.get(name)})` : '');
  const width = Math.max(4, ...shown.map((hero) => printable(hero.hero_detail.name).length + suffix(hero.hero_detail.name).length));
  // Columns: rank (4), hero (width), total (7), each followed by two blanks.
  const reasonIndent = ' '.repeat(4 + 2 + width + 2 + 7 + 2);
  const lines = [...header(document, c), c.bold(`Rank  ${'Hero'.padEnd(width)}    Total  Strongest reasons`)];
  shown.forEach((hero, index) => {
    const name = printable(hero.hero_detail.name);
    const mark = suffix(hero.hero_detail.name);
    const label = `${c.bold(name)}${c.dim(mark)}${' '.repeat(width - name.length - mark.length)}`;
    const first = `${String(index + 1).padStart(4)}  ${label}  ${number(hero.total_score).padStart(7)}`;
    const reasons = strongestFirst(allReasons(hero)).filter((reason) => reason.point_shift).slice(0, 3);
    if (!reasons.length) lines.push(`${first}  ${c.dim('(no reasons)')}`);
    reasons.forEach((reason, i) => {
      const text = `${points(reason, c)} ${reasonText(reason)}`;
      lines.push(i === 0 ? `${first}  ${text}` : `${reasonIndent}${text}`);
    });
  });
  if (!shown.length) lines.push(c.dim('(no candidates)'));
  return lines;
}

function heroDetail(document, { hero: name, all }, c) {
  const hero = document.heroes.find((candidate) => candidate.hero_detail.name === name);
  if (!hero) return null;
  const ranked = candidates(document, all);
  const picked = pickedBy(document).get(name);
  const place = ranked.includes(hero) ? `, rank ${ranked.indexOf(hero) + 1} of ${ranked.length}` : '';
  const lines = [
    ...header(document, c),
    `${c.bold(printable(name))}: total ${number(hero.total_score)}${place}${picked ? ` (${picked})` : ''}`,
    `Win rate: overall ${percent(hero.hero_detail.heroGlobalWinRate)}, against the enemy team ${percent(hero.hero_detail.heroGameWinRate)}`,
    '',
  ];
  const width = Math.max(...hero.scoring.map((factor) => factor.label_string.length));
  const factors = [...hero.scoring].sort((a, b) => (b.raw_score ?? 0) - (a.raw_score ?? 0));
  for (const factor of factors) {
    lines.push(`${c.bold(factor.label_string.padEnd(width))} ${points({ point_shift: factor.raw_score }, c)}`);
    for (const reason of strongestFirst(Object.values(factor.score_reasons))) {
      lines.push(`    ${points(reason, c)} ${reasonText(reason)}`);
    }
  }
  return lines;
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
    result = require('./index').processInput(text);
  } catch (error) {
    return fail(`cannot evaluate ${name}: ${error.message}${error.code ? ` (${error.code})` : ''}`);
  }
  if (result === 'Pickerfailure') return 1;
  if (args.json) return `${result}\n`;
  const c = palette(process.stdout.isTTY && !process.env.NO_COLOR && process.env.TERM !== 'dumb');
  const document = JSON.parse(result);
  const lines = args.hero === undefined ? ranking(document, args, c) : heroDetail(document, args, c);
  if (!lines) return fail(`the draft has no hero named "${printable(args.hero)}"`);
  return `${lines.join('\n')}\n`;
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
