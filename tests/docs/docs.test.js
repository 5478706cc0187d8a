'use strict';
// The documents name commands to run and files to read. Each command in a
// fenced shell block must start with a program the tree has (a script, a
// built target, a package's bin) or one the machine has, and every path a
// document names must exist, so a rename or a removal that forgets a
// document fails here rather than in a reader's hands.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');

const root = path.join(__dirname, '..', '..');
// Folders the documents may name but the tree only has once something ran.
const generated = new Set(['build', 'dist', 'prebuilds', 'node_modules']);
const skipped = new Set([...generated, '.git']);

// Every file and folder of the tree, relative to the root, with `/`.
function walk(dir = '', into = new Set()) {
  for (const entry of fs.readdirSync(path.join(root, dir), { withFileTypes: true })) {
    if (!dir && skipped.has(entry.name)) continue;
    if (entry.name === 'node_modules') continue;
    const name = dir ? `${dir}/${entry.name}` : entry.name;
    into.add(entry.isDirectory() ? `${name}/` : name);
    if (entry.isDirectory()) walk(name, into);
  }
  return into;
}
const tree = walk();
const baseNames = new Set([...tree].map((entry) => path.posix.basename(entry)));
const documents = [...tree].filter((entry) => entry.endsWith('.md'));
const read = (file) => fs.readFileSync(path.join(root, file), 'utf8');

// What the build makes: targets of the CMake files, the addons by name.
const cmake = [...tree].filter((entry) => entry.endsWith('CMakeLists.txt')).map(read).join('\n');
const targets = new Set([
  ...[...cmake.matchAll(/add_executable\(([\w-]+)/g)].map((m) => m[1]),
  ...[...cmake.matchAll(/draftcore_addon\([\w-]+ ([\w-]+)\)/g)].map((m) => m[1]),
  ...[...cmake.matchAll(/^draft_fuzz_target\((\w+)/gm)].map((m) => `${m[1]}_fuzz`),
]);
const presets = new Set(JSON.parse(read('CMakePresets.json')).configurePresets.map((p) => p.name));
const packageBins = new Set(Object.keys(JSON.parse(read('package.json')).bin));
// Programs of the machine that the documents' commands use.
const machinePrograms = new Set([
  'apt-get', 'cd', 'cmake', 'cp', 'ctest', 'export', 'git', 'node', 'npm', 'npx', 'taskset', 'valgrind',
]);

// Parts of a path that stand for any name: <target>, <size>.png, TARGET,
// FILE.png, *.
const placeholder = (segment) => /^[A-Z][A-Z_]*(\.\w+)?$/.test(segment);
const segmentPattern = (segment) =>
  placeholder(segment)
    ? '[^/]+'
    : segment
        .split(/(<[^>]+>|\*)/)
        .map((part, i) => (i % 2 ? '[^/]+' : part.replace(/[.+?^${}()|[\]\\]/g, '\\$&')))
        .join('');

// Whether `name` (relative, `/`-separated, maybe with placeholders and a
// trailing `/`) names something in the tree: a file, a folder, or a unit
// named without its extension (common/json_pull).
function exists(name) {
  const pattern = name.replace(/\/$/, '').split('/').map(segmentPattern).join('/');
  const matcher = new RegExp(`^${pattern}(/|\\.\\w+)?$`);
  return [...tree].some((entry) => matcher.test(entry));
}

// A path into a generated folder names what the build makes: a preset's
// folder (build/native), a target in it (build/native/tools/pickscope-hashes,
// dist/win32-x64/pickscope.exe) or a folder there (build/fuzz/crashes/TARGET/).
function generatedExists(segments, folder) {
  const [first, second, ...rest] = segments;
  if (first !== 'build' && first !== 'dist') return true;
  const place = first === 'build' ? presets.has(second) : second === 'win32-x64';
  if (second !== undefined && !place && !placeholder(second)) return false;
  if (!rest.length || folder) return true;
  const base = rest[rest.length - 1].replace(/\.(exe|node)$/, '');
  return targets.has(base) || placeholder(base);
}

// Whether a path-like word of a document resolves, from the document's folder
// or from the root: true or false, or null when it names a place outside the
// tree (/dev/zero, C:/MyApp/hashes.json), which is not judged.
function resolves(word, documentDir) {
  const name = word.replace(/^\.\//, '').replace(/\/$/, '');
  const segments = name.split('/');
  if (generated.has(segments[0])) return generatedExists(segments, word.endsWith('/'));
  if (segments.includes('node_modules')) return true;
  let judged = null;
  for (const base of documentDir ? [documentDir, ''] : ['']) {
    const full = path.posix.normalize(base ? `${base}/${name}` : name);
    const head = full.split('/').slice(0, base ? base.split('/').length + 1 : 1).join('/');
    if (!tree.has(`${head}/`) && !tree.has(head)) continue;
    if (exists(full)) return true;
    judged = false;
  }
  return judged;
}

// The fenced shell blocks of a document, as logical lines (continuations
// joined, comments dropped).
function shellLines(text) {
  const lines = [];
  for (const block of text.matchAll(/^```(?:sh|bash|shell)\n([\s\S]*?)^```/gm)) {
    const joined = block[1].replace(/\\\n/g, ' ');
    for (const line of joined.split('\n')) {
      const command = line.replace(/(^|\s)#.*$/, '').trim();
      if (command) lines.push(command);
    }
  }
  return lines;
}

// The simple commands of a line: its words, split at && || | ; and without
// leading variable assignments.
function commands(line) {
  return line
    .split(/&&|\|\||[|;]/)
    .map((part) => part.trim().split(/\s+/).filter(Boolean))
    .map((words) => {
      while (words.length && /^[A-Za-z_]\w*=/.test(words[0])) words.shift();
      return words;
    })
    .filter((words) => words.length);
}

const unquote = (word) => word.replace(/^["']|["']$/g, '').replace(/^"?\$\w+"?\//, '');

for (const document of documents) {
  const dir = path.posix.dirname(document) === '.' ? '' : path.posix.dirname(document);
  const text = read(document);

  test(`${document}: its commands start with programs there are`, () => {
    const missing = [];
    for (const line of shellLines(text)) {
      for (const words of commands(line)) {
        const program = unquote(words[0]);
        const known = program.includes('/')
          ? resolves(program, dir) === true
          : machinePrograms.has(program) && (program !== 'npx' || packageBins.has(words[1]));
        if (!known) missing.push(line);
        for (const [i, word] of words.entries()) {
          if (word === '--preset' && !presets.has(words[i + 1])) missing.push(`${line} (preset ${words[i + 1]})`);
          const argument = unquote(word);
          if (i > 0 && argument.includes('/') && resolves(argument, dir) === false) missing.push(`${line} (${argument})`);
        }
      }
    }
    assert.deepEqual(missing, []);
  });

  test(`${document}: the files and folders it names exist`, () => {
    const prose = text.replace(/^```[\s\S]*?^```/gm, '');
    const missing = [];
    for (const [, span] of prose.matchAll(/`([^`\s]+)`/g)) {
      const name = span.replace(/[.,:;]$/, '');
      if (/^[\w.-]+(\/[\w.*<>{}-]+)+\/?$/.test(name)) {
        if (resolves(name, dir) === false) missing.push(name);
      } else if (/^[\w-]+\.(cpp|h|js|sh|py|json)$/.test(name) && !baseNames.has(name)) {
        missing.push(name);
      }
    }
    for (const [, link] of prose.matchAll(/\]\(([^)#\s]+)\)/g)) {
      if (!/^\w+:/.test(link) && !tree.has(path.posix.normalize(path.posix.join(dir, link))) &&
          !tree.has(`${path.posix.normalize(path.posix.join(dir, link))}/`)) missing.push(link);
    }
    assert.deepEqual(missing, []);
  });
}
