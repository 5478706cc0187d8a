#!/usr/bin/env bash
# Installs what building and testing need, from Debian's packages and npm.
# Safe to run again: only missing packages are installed.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  g++ cmake make pkg-config           # native build
  libgtest-dev libstb-dev              # unit tests; PNG reading and writing
  libdragonbox-dev                     # shortest digits of output numbers
  clang libclang-rt-14-dev             # fuzzing (libFuzzer)
  g++-mingw-w64-x86-64-posix           # Windows cross build
  wine wine64 xvfb                     # running the Windows build
  libxcb1-dev libxcb-composite0-dev    # Linux scanner and window probe (X11)
  x11-utils xcompmgr openbox           # X11 tests: xprop/xwininfo, compositing, a window manager
  python3
)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
command -v node >/dev/null && command -v npm >/dev/null || missing+=(nodejs npm)
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# Node-API headers, pinned in package-lock.json.
npm ci --no-audit --no-fund --loglevel=error

# The runtimes the host matrix runs the addon in, pinned in tests/hosts/runtimes.
scripts/install-runtimes.sh
