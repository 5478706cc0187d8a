'use strict';
// The type test: a host-like file that uses the package through its name
// must compile, and its @ts-expect-error lines must each be refused, with
// every TypeScript version pinned in devDependencies and every module
// resolution that version has, as CommonJS (host.ts) and as an ES module
// (host.mts). The README names what this table holds.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawn } = require('node:child_process');

const root = path.join(__dirname, '..', '..');
const packageJson = JSON.parse(fs.readFileSync(path.join(root, 'package.json'), 'utf8'));

// What the compiler options name each resolution.
const resolutions = {
  node16: { module: 'node16', moduleResolution: 'node16' },
  nodenext: { module: 'nodenext', moduleResolution: 'nodenext' },
  bundler: { module: 'esnext', moduleResolution: 'bundler' },
  // The older CommonJS resolution, named node before 5.0, deprecated in 6.0
  // and gone in 7.0; it reads "types" and "typesVersions", not "exports".
  node10: { module: 'commonjs', moduleResolution: 'node10' },
};
// Each pinned TypeScript (the devDependency's name), the resolutions it is
// tested with, and the options it needs for them.
const versions = [
  { name: 'typescript-4.9', tested: ['node16', 'nodenext', 'node10'], options: { node10: { moduleResolution: 'node' } } },
  { name: 'typescript-5.0', tested: ['node16', 'nodenext', 'bundler', 'node10'] },
  { name: 'typescript', tested: ['node16', 'nodenext', 'bundler', 'node10'] },
  { name: 'typescript-6.0', tested: ['node16', 'nodenext', 'bundler', 'node10'],
    options: { node10: { ignoreDeprecations: '6.0' } } },
  { name: 'typescript-7.1', tested: ['node16', 'nodenext', 'bundler'] },
];

// A host folder whose node_modules/draftcore holds what the package ships
// for TypeScript: package.json and the declarations.
function hostFolder() {
  const host = fs.mkdtempSync(path.join(os.tmpdir(), 'draftcore-types-'));
  const installed = path.join(host, 'node_modules', 'draftcore');
  for (const file of ['package.json', ...packageJson.files.filter((entry) => entry.endsWith('.d.ts'))]) {
    fs.mkdirSync(path.dirname(path.join(installed, file)), { recursive: true });
    fs.copyFileSync(path.join(root, file), path.join(installed, file));
  }
  fs.writeFileSync(path.join(host, 'package.json'), '{ "name": "host", "private": true }\n');
  const source = fs.readFileSync(path.join(root, 'tests', 'types', 'host.ts'));
  fs.writeFileSync(path.join(host, 'host.ts'), source);
  fs.writeFileSync(path.join(host, 'host.mts'), source);
  return host;
}

// The options every run shares.
const { compilerOptions } = JSON.parse(fs.readFileSync(path.join(root, 'tests', 'types', 'tsconfig.json'), 'utf8'));

// Runs the version's tsc on a configuration of its own in HOST.
function compile(host, version, resolution) {
  const config = `tsconfig.${version.name}.${resolution}.json`;
  fs.writeFileSync(path.join(host, config), JSON.stringify({
    compilerOptions: { ...compilerOptions, ...resolutions[resolution], ...version.options?.[resolution] },
    files: ['host.ts', 'host.mts'],
  }));
  return new Promise((resolve) => {
    const tsc = spawn(process.execPath, [path.join(root, 'node_modules', version.name, 'bin', 'tsc'), '-p', config], { cwd: host });
    let output = '';
    tsc.stdout.on('data', (piece) => { output += piece; });
    tsc.stderr.on('data', (piece) => { output += piece; });
    tsc.on('close', (status) => resolve({ status, output }));
  });
}

test('every pinned TypeScript is in the table', () => {
  const pinned = Object.keys(packageJson.devDependencies).filter((name) => /^typescript(-|$)/.test(name)).sort();
  assert.deepEqual(versions.map((version) => version.name).sort(), pinned);
});

test('a host file using the package compiles with every TypeScript and resolution tested', async () => {
  const host = hostFolder();
  try {
    const runs = versions.flatMap((version) => version.tested.map((resolution) => ({ version, resolution })));
    const failures = [];
    const queue = [...runs];
    await Promise.all(Array.from({ length: 4 }, async () => {
      for (let run = queue.shift(); run; run = queue.shift()) {
        const { status, output } = await compile(host, run.version, run.resolution);
        if (status === 0) continue;
        const { version } = JSON.parse(fs.readFileSync(path.join(root, 'node_modules', run.version.name, 'package.json'), 'utf8'));
        failures.push(`TypeScript ${version}, ${run.resolution}:\n${output}`);
      }
    }));
    assert.deepEqual(failures, []);
  } finally {
    fs.rmSync(host, { recursive: true, force: true });
  }
});
