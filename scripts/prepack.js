#!/usr/bin/env node
'use strict';
// Run by `npm pack` (and publish) before packing: builds what is missing or
// out of date for both platforms with the CMake presets, and lays the files
// out as prebuilds/<platform>-<arch>/ (the addon under the name the loader,
// draftcore/locate.js, looks for, and the platform's programs where that
// platform has them).
const fs = require('node:fs');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { nativeBuildProgram } = require('../draftcore/locate');

const root = path.join(__dirname, '..');
const prebuilds = path.join(root, 'prebuilds');
// A Node-API build: the one binary serves every Node.js and Electron version.
const addonName = 'draftcore.napi.node';

function cmake(...args) {
  return execFileSync('cmake', args, { cwd: root, encoding: 'utf8', stdio: ['ignore', 'pipe', 'inherit'] });
}

// Configures the preset if needed and builds the given targets of it, plus
// the programs when the preset's build defines them.
function build(preset, targets, programs) {
  const binaryDir = path.join(root, 'build', preset);
  if (!fs.existsSync(path.join(binaryDir, 'CMakeCache.txt'))) cmake('--preset', preset);
  const known = cmake('--build', binaryDir, '--target', 'help');
  const present = programs.filter((name) => new RegExp(`^(\\.\\.\\. )?${name}(:|\\s|$)`, 'm').test(known));
  process.stderr.write(`prepack: building ${[...targets, ...present].join(', ')} (preset ${preset})\n`);
  execFileSync('cmake', ['--build', '--preset', preset, '-j2', '--target', ...targets, ...present],
    { cwd: root, stdio: ['ignore', 'ignore', 'inherit'] });
}

// Copies the addon and whichever programs exist into prebuilds/TAG.
function collect(tag, addon, programs) {
  const folder = path.join(prebuilds, tag);
  fs.mkdirSync(folder, { recursive: true });
  fs.copyFileSync(addon, path.join(folder, addonName));
  for (const program of programs.filter((file) => fs.existsSync(file))) {
    fs.copyFileSync(program, path.join(folder, path.basename(program)));
  }
  process.stderr.write(`prepack: prebuilds/${tag}: ${fs.readdirSync(folder).join(', ')}\n`);
}

// The scanner, the window probe and the library tool a host makes and
// checks its hash library with.
const programs = ['pickscope', 'framespot', 'pickscope-hashes'];
fs.rmSync(prebuilds, { recursive: true, force: true });

build('native', ['draftcore'], programs);
collect(`linux-${process.arch}`, path.join(root, 'build', 'native', 'draftcore.node'), programs.map(nativeBuildProgram));

build('windows', ['draftcore'], programs);
const dist = path.join(root, 'dist', 'win32-x64');
collect('win32-x64', path.join(dist, 'draftcore.node'), programs.map((name) => path.join(dist, `${name}.exe`)));
