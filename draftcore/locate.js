'use strict';
// Where the native files of the running platform are. In a checkout, the
// local CMake build comes first (build/native on Linux; on Windows the
// cross-built dist/win32-x64), so that tests and tools run what was just
// built; an installed package has no build folders and uses
// prebuilds/<platform>-<arch>/, named by the running process alone.
//
// Two layouts of a host's own are read too. A bundle (esbuild --bundle
// --platform=node) holds this file's code but not the binaries: they are
// looked for in a prebuilds/ folder beside the bundle, where the host copies
// the package's. An Electron app packed into an asar archive keeps the
// binaries unpacked beside it (app.asar.unpacked/...): programs cannot be
// started from inside the archive, so each file is taken from there first.
const fs = require('node:fs');
const path = require('node:path');

const root = path.join(__dirname, '..');
const platformTag = `${process.platform}-${process.arch}`;
const exe = process.platform === 'win32' ? '.exe' : '';
// The package's prebuilds, then those beside a bundle that holds this code.
const prebuildFolders = [path.join(root, 'prebuilds', platformTag), path.join(__dirname, 'prebuilds', platformTag)];

// FILE as an Electron app keeps it unpacked from its asar archive: the
// archive's folder name (app.asar) with ".unpacked"; FILE itself elsewhere.
function unpacked(file) {
  const parts = file.split(path.sep);
  const archive = parts.findIndex((part) => part.endsWith('.asar'));
  if (archive < 0) return file;
  parts[archive] += '.unpacked';
  return parts.join(path.sep);
}

// FILE, or its unpacked twin, if either exists; null if neither.
function existing(file) {
  const twin = unpacked(file);
  if (twin !== file && fs.existsSync(twin)) return twin;
  return fs.existsSync(file) ? file : null;
}

// The first existing file NAME in the prebuilds folders, or null.
function prebuilt(name) {
  for (const folder of prebuildFolders) {
    const found = existing(path.join(folder, name));
    if (found) return found;
  }
  return null;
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
// platforms the package has and where it looked, when there is none.
function prebuiltAddon() {
  const file = prebuilt('draftcore.napi.node');
  if (file) return file;
  const packaged = existing(path.join(root, 'prebuilds'));
  const shipped = packaged ? fs.readdirSync(packaged) : [];
  throw new Error(`draftcore has no prebuilt binary for ${platformTag} (it has ${shipped.join(', ') || 'none'}): ` +
    `looked in ${prebuildFolders.join(' and ')}. A bundle of the host needs the package's prebuilds/ folder ` +
    'copied beside it.');
}

// The program NAME ("pickscope", "framespot" or "pickscope-hashes") of the
// running platform: the local build's first, then the prebuilt one; null if
// neither.
function programPath(name) {
  const local = process.platform === 'win32' ? path.join(root, 'dist', platformTag, name + exe) : nativeBuildProgram(name);
  return existing(local) || prebuilt(name + exe);
}

module.exports = { platformTag, localAddon, prebuiltAddon, nativeBuildProgram, programPath };
