#!/usr/bin/env bash
# Builds everything from clean and runs every test: the C++ unit tests (plain
# and under AddressSanitizer/UndefinedBehaviorSanitizer), the Linux programs
# against X11 windows under Xvfb, the addon loaded into Node.js with the JSON
# conformance test and the docs check, the unit and addon tests again on a
# build with the vector code's plain twin, a short fuzzing run, the package as
# a host installs it (also in the other Node.js versions, Bun and Deno), and
# the Windows build under Wine. Installs what is missing first. Every test
# stage runs even when an earlier one fails, and the run ends with one summary
# line; a build that fails stops it, as nothing after it could run.
set -euo pipefail
cd "$(dirname "$0")/.."

fuzz_seconds=${FUZZ_SECONDS:-20}
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
stage() { printf '\n=== %s\n' "$*"; }

stage "dependencies"
scripts/install-deps.sh
rm -rf build dist

stage "native build"
cmake --preset native >/dev/null
cmake --build --preset native -j "$(nproc)"

stage "C++ unit tests"
ctest --preset native -j "$(nproc)" | tee "$logs/ctest-native" || true

stage "Linux programs against X11 windows under Xvfb"
tests/x11/run-x11-tests.sh build/native | tee "$logs/x11" || true

stage "addon tests, JSON conformance and the docs check (Node.js)"
node --test tests/addon tests/json tests/docs | tee "$logs/node" || true

stage "portable build (the plain twin of the vector code): C++ unit tests, addon tests"
cmake --preset portable >/dev/null
cmake --build --preset portable -j "$(nproc)"
ctest --preset portable -j "$(nproc)" | tee "$logs/ctest-portable" || true
DRAFTCORE_ADDON="$PWD/build/portable/draftcore.node" node --test tests/addon tests/json | tee "$logs/node-portable" || true

stage "sanitizer build and C++ unit tests"
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j "$(nproc)"
ctest --preset sanitize -j "$(nproc)" | tee "$logs/ctest-sanitize" || true

stage "Linux programs built with the sanitizers against X11 windows under Xvfb"
tests/x11/run-x11-tests.sh build/sanitize | tee "$logs/x11-sanitize" || true

stage "fuzzing (${fuzz_seconds} s per target)"
# One result: every target ran its time without a crash.
if tests/fuzz/run.sh "$fuzz_seconds"; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi | tee "$logs/fuzz"

stage "Windows cross build"
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)"

# After both builds: the package test packs both platforms' binaries.
stage "package: pack and install, types, schemas, CLI, scanner helper"
node --test tests/package | tee "$logs/node-package" || true

# Packs the package (both builds are done) and installs it into a host folder.
stage "host matrix: the installed package in Node.js 18 to 26, Bun and Deno"
node tests/hosts/run-host-matrix.js | tee "$logs/hosts" || true

stage "Windows tests under Wine"
tests/windows/run-wine-tests.sh dist/win32-x64 | tee "$logs/wine" || true

# One line for the whole run, from each runner's own summary; a runner that
# ended before its summary counts as one failure.
passed=0 failed=0
add() {  # add PASSED FAILED, both empty when the summary is missing
  if [[ -z $1 ]]; then
    failed=$((failed + 1))
  else
    passed=$((passed + $1)) failed=$((failed + $2))
  fi
}
for log in "$logs"/ctest-*; do
  read -r total fails < <(sed -nE 's/.*tests passed, ([0-9]+) tests failed out of ([0-9]+).*/\2 \1/p' "$log") || true
  add "${total:+$((total - fails))}" "$fails"
done
for log in "$logs"/node*; do
  add "$(sed -nE 's/^# pass ([0-9]+)$/\1/p' "$log")" "$(sed -nE 's/^# fail ([0-9]+)$/\1/p' "$log")"
done
for log in "$logs"/x11* "$logs"/wine "$logs"/fuzz "$logs"/hosts; do
  read -r run_passed run_failed < <(sed -nE 's/^([0-9]+) passed, ([0-9]+) failed.*/\1 \2/p' "$log" | tail -n 1) || true
  add "$run_passed" "$run_failed"
done
echo
echo "total: $passed passed, $failed failed"
((failed == 0))
