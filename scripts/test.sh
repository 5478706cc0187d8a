#!/usr/bin/env bash
# Builds everything from clean and runs every test: the C++ unit tests (plain
# and under AddressSanitizer/UndefinedBehaviorSanitizer), the Linux programs
# against X11 windows under Xvfb, the addon loaded into Node.js, a short
# fuzzing run, the package as a host installs it, and the Windows build under
# Wine. Installs what is missing first. Ends with one summary line.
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
ctest --preset native -j "$(nproc)" | tee "$logs/ctest-native"

stage "Linux programs against X11 windows under Xvfb"
# Its failures are counted in the total below rather than stopping the run.
tests/x11/run-x11-tests.sh build/native | tee "$logs/x11" || true

stage "addon tests and JSON conformance (Node.js)"
node --test tests/addon tests/json | tee "$logs/node"

stage "sanitizer build and C++ unit tests"
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j "$(nproc)"
ctest --preset sanitize -j "$(nproc)" | tee "$logs/ctest-sanitize"

stage "Linux programs built with the sanitizers against X11 windows under Xvfb"
tests/x11/run-x11-tests.sh build/sanitize | tee "$logs/x11-sanitize" || true

stage "fuzzing (${fuzz_seconds} s per target)"
tests/fuzz/run.sh "$fuzz_seconds"

stage "Windows cross build"
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$(nproc)"

# After both builds: the package test packs both platforms' binaries.
stage "package: pack and install, types, schemas, CLI, scanner helper"
node --test tests/package | tee "$logs/node-package"

stage "Windows tests under Wine"
tests/windows/run-wine-tests.sh dist/win32-x64 | tee "$logs/wine"

# One line for the whole run, from each runner's own summary.
passed=0 failed=0
for log in "$logs"/ctest-*; do
  read -r total fails < <(sed -nE 's/.*tests passed, ([0-9]+) tests failed out of ([0-9]+).*/\2 \1/p' "$log")
  passed=$((passed + total - fails)) failed=$((failed + fails))
done
for log in "$logs"/node*; do
  passed=$((passed + $(sed -nE 's/^# pass ([0-9]+)$/\1/p' "$log")))
  failed=$((failed + $(sed -nE 's/^# fail ([0-9]+)$/\1/p' "$log")))
done
read -r wine_passed wine_failed < <(sed -nE 's/^([0-9]+) passed, ([0-9]+) failed.*/\1 \2/p' "$logs/wine" | tail -n 1)
passed=$((passed + wine_passed)) failed=$((failed + wine_failed))
# The X11 runs' summaries; a run that ended before its summary counts as one
# failure.
for log in "$logs"/x11*; do
  x11_summary=$(sed -nE 's/^([0-9]+) passed, ([0-9]+) failed.*/\1 \2/p' "$log" | tail -n 1)
  read -r x11_passed x11_failed <<<"${x11_summary:-0 1}"
  passed=$((passed + x11_passed)) failed=$((failed + x11_failed))
done
echo
echo "total: $passed passed, $failed failed"
((failed == 0))
