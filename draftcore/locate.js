'use strict';
// Where the native files of the running platform are. In a checkout, the
// local CMake build comes first (build/native on Linux; on Windows the
// cross-built dist/win32-x64), so that tests and tools run what was just
// built; an installed package has no build folders and uses
// prebuilds/<platform>-<arch>/, named by the running process alone.
const fs = require('node:fs');
const path = require('node:path');

const root = path.join(__dirname, '..');
const platformTag = `${process.platform}-${process.arch}`;
const exe = process.platform === 'win32' ? '.exe' : '';

function existing(file) {
  return fs.existsSync(file) ? file : null;
}

// The addon of a local build, or null.
function localAddon() {
  return existing(process.platform === 'win32'
    ? path.join(root, 'dist', platformTag, 'draftcore.node')
    : path.join(root, 'build', 'native', 'draftcore.node'));
}

// Where the native build makes the program NAME: in the folder of its name,
// the library tool among the tools.
function nativeBuildProgram(name) {
  return path.join(root, 'build', 'native', name === 'pickscope-hashes' ? 'tools' : name, name);
}

// The package's prebuilt addon for the running platform; throws, naming the
// platforms the package has, when there is none.
function prebuiltAddon() {
  const file = path.join(root, 'prebuilds', platformTag, 'draftcore.napi.node');
  if (fs.existsSync(file)) return file;
  const shipped = fs.existsSync(path.join(root, 'prebuilds')) ? fs.readdirSync(path.join(root, 'prebuilds')) : [];
  throw new Error(`draftcore has no prebuilt binary for ${platformTag} (it has ${shipped.join(', ') || 'none'})`);
}

// The program NAME ("pickscope", "framespot" or "pickscope-hashes") of the
// running platform: the local build's first, then the package's prebuilt
// one; null if neither.
function programPath(name) {
  const local = process.platform === 'win32' ? path.join(root, 'dist', platformTag, name + exe) : nativeBuildProgram(name);
  return existing(local) || existing(path.join(root, 'prebuilds', platformTag, name + exe));
}

module.exports = { root, platformTag, localAddon, prebuiltAddon, nativeBuildProgram, programPath };
