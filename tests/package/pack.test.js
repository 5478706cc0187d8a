'use strict';
// The package as a host gets it: `npm pack` in this checkout (its prepack
// builds what is missing for both platforms), then the tarball installed into
// an empty host folder offline, with nothing but node on the path, and used
// through require of the package name. The same installation runs in the
// Windows node.exe under Wine (tests/windows/cases/60-package.sh).
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawnSync } = require('node:child_process');
const { nativeBuildProgram } = require('../../draftcore/locate');
const { afterMarker } = require('../lib/readme');

const root = path.join(__dirname, '..', '..');
const example = path.join(root, 'examples', 'draft', 'draft.json');
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'draftcore-pack-test-'));
test.after(() => fs.rmSync(scratch, { recursive: true, force: true }));

function npmCli() {
  for (const dir of process.env.PATH.split(path.delimiter)) {
    const npm = path.join(dir, 'npm');
    if (fs.existsSync(npm)) return path.join(path.dirname(fs.realpathSync(npm)), 'npm-cli.js');
  }
  throw new Error('npm is not on the path');
}

function run(file, args, options) {
  const ran = spawnSync(file, args, { encoding: 'utf8', maxBuffer: 1 << 26, ...options });
  assert.equal(ran.status, 0, `${path.basename(file)} ${args.join(' ')}\n${ran.stdout}\n${ran.stderr}`);
  return ran.stdout;
}

let tarball;

test('npm pack builds both platforms and packs only what belongs in the package', () => {
  const [packed] = JSON.parse(run(process.execPath, [npmCli(), 'pack', '--json', '--pack-destination', scratch],
    { cwd: root }));
  tarball = path.join(scratch, packed.filename);
  const files = packed.files.map((file) => file.path).sort();

  const programs = (tag, names) => names.map((name) => `prebuilds/${tag}/${name}`);
  const linuxPrograms = ['pickscope', 'framespot', 'pickscope-hashes'].filter((name) => fs.existsSync(nativeBuildProgram(name)));
  const required = [
    'package.json', 'README.md',
    'draftcore/index.js', 'draftcore/locate.js', 'draftcore/scanner.js', 'draftcore/cli.js',
    'draftcore/index.d.ts', 'draftcore/scanner.d.ts', 'draftcore/documents.d.ts',
    'schema/draft-input.schema.json', 'schema/draft-result.schema.json',
    'prebuilds/win32-x64/draftcore.napi.node',
    ...programs('win32-x64', ['pickscope.exe', 'framespot.exe', 'pickscope-hashes.exe']),
    `prebuilds/linux-${process.arch}/draftcore.napi.node`, ...programs(`linux-${process.arch}`, linuxPrograms),
  ];
  for (const file of required) assert.ok(files.includes(file), `${file} is not in the package`);
  const extra = files.filter((file) => !required.includes(file));
  assert.deepEqual(extra, [], 'files that do not belong in the package');
  assert.deepEqual(packed.bundled, []);
});

test('in the checkout, the local build is loaded before the prebuilt binaries', () => {
  const loaded = run(process.execPath, ['-e', `require(${JSON.stringify(path.join(root, 'draftcore'))});
    console.log(Object.keys(require.cache).filter((file) => file.endsWith('.node')).join())`],
  { env: { ...process.env, DRAFTCORE_ADDON: '' } });
  assert.equal(loaded.trim(), path.join(root, 'build', 'native', 'draftcore.node'));
});

// Nothing but node on the path: no compiler, cmake or make can be reached.
const bin = path.join(scratch, 'bin');
const env = { PATH: bin, HOME: scratch };

// A host folder NAME in the scratch folder with the tarball installed into
// it offline, as a host installs it.
function installHost(name) {
  if (!fs.existsSync(bin)) {
    fs.mkdirSync(bin);
    fs.symlinkSync(process.execPath, path.join(bin, 'node'));
  }
  const host = path.join(scratch, name);
  fs.mkdirSync(host);
  fs.writeFileSync(path.join(host, 'package.json'), '{ "name": "host", "private": true }\n');
  run(process.execPath, [npmCli(), 'install', '--offline', '--no-audit', '--no-fund', '--cache', path.join(scratch, 'cache'),
    tarball], { cwd: host, env });
  return host;
}

test('the tarball installs offline into an empty host folder and works through require and import', (t) => {
  if (!tarball) return t.skip('no tarball');
  const host = installHost('host');

  const installed = path.join(host, 'node_modules', 'draftcore');
  // Copied into the host, so that require('draftcore') finds the installed package.
  fs.copyFileSync(path.join(__dirname, 'host-check.js'), path.join(host, 'host-check.js'));
  // The variable that names another build in a checkout is not read here,
  // nor those that steer other loaders to another build or architecture.
  const library = path.join(root, 'examples', 'scanner', 'hashes.json');
  const elsewhere = path.join(scratch, 'elsewhere');
  fs.mkdirSync(path.join(elsewhere, 'build', 'Release'), { recursive: true });
  fs.writeFileSync(path.join(elsewhere, 'build', 'Release', 'draftcore.node'), 'not an addon');
  const report = JSON.parse(run(process.execPath, [path.join(host, 'host-check.js'), example, library], {
    cwd: host,
    env: { ...env, DRAFTCORE_ADDON: path.join(elsewhere, 'build', 'Release', 'draftcore.node'),
      DRAFTCORE_PREBUILD: elsewhere, npm_config_arch: 'arm64', npm_config_platform: 'win32' },
  }));
  assert.equal(report.plus100, 101);
  assert.equal(report.heroes.length, JSON.parse(fs.readFileSync(example, 'utf8')).heroConfigs.length);
  assert.equal(report.resolved, path.join(installed, 'draftcore', 'index.js'));
  assert.deepEqual(report.addon, [path.join(installed, 'prebuilds', `linux-${process.arch}`, 'draftcore.napi.node')]);
  for (const name of ['pickscope', 'framespot', 'pickscope-hashes']) {
    const expected = path.join(installed, 'prebuilds', `linux-${process.arch}`, name);
    assert.equal(report[name], fs.existsSync(expected) ? expected : null, name);
  }
  if ('asyncAgrees' in report) assert.equal(report.asyncAgrees, true);
  if (report['pickscope-hashes']) {
    assert.deepEqual([report.check.kind, report.check.sound], ['checked', true], 'the packed library tool checks a library');
  }

  const esm = run(process.execPath, ['--input-type=module', '-e', `import { plus100, processInput } from 'draftcore';
    import { scanDraft, findWindow } from 'draftcore/scanner';
    console.log(plus100(1), typeof processInput, typeof scanDraft, typeof findWindow)`], { cwd: host, env });
  assert.equal(esm, '101 function function function\n', 'named imports of an ES module host');

  const table = run(path.join(host, 'node_modules', '.bin', 'draftcore-cli'), [example, '--top', '3'], { cwd: host, env });
  assert.match(table, /^ +1 {2}\S/m);

  // The type test's host file against the installed package, as a CommonJS
  // host compiles it: that resolution reads "types" and "typesVersions", not
  // "exports".
  fs.copyFileSync(path.join(root, 'tests', 'types', 'host.ts'), path.join(host, 'host.ts'));
  const { compilerOptions } = JSON.parse(fs.readFileSync(path.join(root, 'tests', 'types', 'tsconfig.json'), 'utf8'));
  fs.writeFileSync(path.join(host, 'tsconfig.json'), JSON.stringify({
    compilerOptions: { ...compilerOptions, module: 'commonjs', moduleResolution: 'node10' },
    files: ['host.ts'],
  }));
  run(process.execPath, [path.join(root, 'node_modules', 'typescript', 'bin', 'tsc'), '-p', host], { cwd: host, env });
});

test('an installed package without a binary for the running platform says which platforms it has', (t) => {
  const installed = path.join(scratch, 'host', 'node_modules', 'draftcore');
  if (!fs.existsSync(installed)) return t.skip('no installed package');
  const copy = path.join(scratch, 'other-platforms', 'node_modules', 'draftcore');
  fs.cpSync(installed, copy, { recursive: true });
  fs.rmSync(path.join(copy, 'prebuilds', `linux-${process.arch}`), { recursive: true });
  const loaded = spawnSync(process.execPath, ['-e', 'require("draftcore")'],
    { cwd: path.dirname(path.dirname(copy)), encoding: 'utf8' });
  assert.notEqual(loaded.status, 0);
  assert.match(loaded.stderr, new RegExp(`draftcore has no prebuilt binary for linux-${process.arch} \\(it has win32-x64\\)`));
});

// The README's quick start: the code block after its marker.
function quickStart() {
  const block = /```js\n([\s\S]*?)```/.exec(afterMarker('quick-start', 'quick start'));
  assert.ok(block, 'a js code block follows the marker');
  return block[1];
}

// What the quick start prints: the heroes not yet picked, best first, then
// the warnings, which came back in the outcome rather than on standard error.
function checkQuickStartOutput(ran) {
  assert.equal(ran.status, 0, ran.stderr);
  assert.equal(ran.stderr, '');
  const lines = ran.stdout.trimEnd().split('\n');
  const ranked = lines.slice(0, -1).map((line) => /^(\S+) (-?\d+\.\d\d)$/.exec(line));
  assert.deepEqual(ranked.map((match) => match?.[1]).sort(), ['Axe', 'Lion', 'Viper'], ran.stdout);
  const totals = ranked.map((match) => Number(match[2]));
  assert.deepEqual(totals, [...totals].sort((a, b) => b - a), 'best first');
  assert.match(lines.at(-1), /^\d+ warnings, such as: Failed to find solo win rates for \S.*, is there a new hero\?$/);
  return lines;
}

test('the README\'s quick start runs as written in a fresh host folder', (t) => {
  if (!tarball) return t.skip('no tarball');
  const host = installHost('quick-start');
  fs.writeFileSync(path.join(host, 'quick-start.js'), quickStart());
  checkQuickStartOutput(spawnSync(process.execPath, ['quick-start.js'], { cwd: host, env, encoding: 'utf8' }));
});

// A host made of the quick start, a line on standard error naming the addon
// it loaded, and a call of the scanner helper, which names its program and
// what the run gave (without a display the program fails, as a result).
const scanningHost = () => `${quickStart()}
console.error(Object.keys(require.cache).filter((file) => file.endsWith('.node')).join());
const { findWindow, programPath } = require('draftcore/scanner');
if (programPath('framespot')) {
  findWindow('no such window', { timeoutMs: 20000 }).then((found) => console.error(programPath('framespot'), found.kind));
}
`;

// Runs SCRIPT as a host; checks the quick start's output, and that the
// addon and the program came from FOLDER.
function checkScanningHost(script, folder) {
  const ran = spawnSync(process.execPath, [script], { cwd: scratch, env, encoding: 'utf8' });
  checkQuickStartOutput({ ...ran, stderr: '' });
  const framespot = path.join(folder, 'framespot');
  const expected = [path.join(folder, 'draftcore.napi.node'), ...(fs.existsSync(framespot) ? [`${framespot} failed`] : [])];
  assert.deepEqual(ran.stderr.trimEnd().split('\n'), expected);
}

test('a host bundled with esbuild runs from a folder of its own, with the package\'s prebuilds/ beside it', (t) => {
  if (!tarball) return t.skip('no tarball');
  const esbuild = require('esbuild');
  const host = installHost('bundled');
  fs.writeFileSync(path.join(host, 'app.js'), scanningHost());
  // Away from every node_modules folder: the scratch folder's own.
  const bundle = path.join(scratch, 'bundle');
  esbuild.buildSync({ entryPoints: [path.join(host, 'app.js')], bundle: true, platform: 'node',
    outfile: path.join(bundle, 'app.js'), logLevel: 'silent' });

  const alone = spawnSync(process.execPath, [path.join(bundle, 'app.js')], { cwd: scratch, env, encoding: 'utf8' });
  assert.notEqual(alone.status, 0);
  assert.match(alone.stderr, /draftcore has no prebuilt binary for .*A bundle of the host needs the package's prebuilds\/ folder copied beside it/);

  fs.cpSync(path.join(host, 'node_modules', 'draftcore', 'prebuilds'), path.join(bundle, 'prebuilds'), { recursive: true });
  checkScanningHost(path.join(bundle, 'app.js'), path.join(bundle, 'prebuilds', `linux-${process.arch}`));
});

test('in an Electron app\'s asar layout the package finds its binaries unpacked beside the archive', (t) => {
  if (!tarball) return t.skip('no tarball');
  const host = installHost('electron-app');
  fs.writeFileSync(path.join(host, 'main.js'), scanningHost());
  // resources/app.asar stands for the archive as Electron's file functions
  // show it, holding everything but the binaries; those lie unpacked in
  // resources/app.asar.unpacked, as the packagers' unpack settings leave them.
  const resources = path.join(scratch, 'electron', 'resources');
  const prebuilds = path.join('node_modules', 'draftcore', 'prebuilds');
  fs.cpSync(host, path.join(resources, 'app.asar'), { recursive: true });
  fs.rmSync(path.join(resources, 'app.asar', prebuilds), { recursive: true });
  fs.cpSync(path.join(host, prebuilds), path.join(resources, 'app.asar.unpacked', prebuilds), { recursive: true });
  checkScanningHost(path.join(resources, 'app.asar', 'main.js'),
    path.join(resources, 'app.asar.unpacked', prebuilds, `linux-${process.arch}`));
});
