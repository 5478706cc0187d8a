#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer (with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for a while.
#
#   tests/fuzz/run.sh [seconds per target, default 30] [target...]
#
# The targets are built with the "fuzz" preset in build/fuzz. The corpus each
# run grows is kept there; the seeds in tests/fuzz/corpus stay as they are.
# A crash leaves its input in build/fuzz/crashes/<target> and makes the script
# fail: keep it in tests/fuzz/regressions/<target>, where the native test
# build replays it, once the fault is mended.
set -euo pipefail
seconds="${1:-30}"
shift || true
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$root/build/fuzz"
wanted=("$@")  # none: every target

cmake -S "$root" --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" >/dev/null

# The registered targets (tests/fuzz/CMakeLists.txt), each with its options.
mapfile -t entries < "$build/tests/fuzz/targets.txt"
names=()
for entry in "${entries[@]}"; do names+=("${entry%%$'\t'*}"); done
for target in "${wanted[@]}"; do
  if [[ " ${names[*]} " != *" $target "* ]]; then
    echo "run.sh: no fuzz target $target (there are: ${names[*]})" >&2
    exit 2
  fi
done

for entry in "${entries[@]}"; do
  IFS=$'\t' read -r -a fields <<<"$entry"
  target=${fields[0]}
  if ((${#wanted[@]} > 0)) && [[ " ${wanted[*]} " != *" $target "* ]]; then continue; fi
  corpus="$build/corpus/$target"
  crashes="$build/crashes/$target"
  mkdir -p "$corpus" "$crashes"
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
           -artifact_prefix="$crashes/" "${fields[@]:1}")
  echo "== $target: $seconds s"
  "$build/tests/fuzz/${target}_fuzz" "${options[@]}" "$corpus" "$root/tests/fuzz/corpus/$target"
done
