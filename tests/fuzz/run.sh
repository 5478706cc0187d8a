#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer (with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for a while.
#
#   tests/fuzz/run.sh [seconds per target, default 30]
#
# The targets are built with the "fuzz" preset in build/fuzz. The corpus each
# run grows is kept there; the seeds in tests/fuzz/corpus stay as they are.
# A crash leaves its input in the build folder and makes the script fail.
set -euo pipefail
seconds="${1:-30}"
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$root/build/fuzz"

cmake -S "$root" --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" >/dev/null

for target in parse_input hash_library; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  echo "== $target: $seconds s"
  (cd "$build" && "./tests/fuzz/${target}_fuzz" -max_total_time="$seconds" -max_len=16384 -timeout=10 \
     -dict="$root/tests/fuzz/json.dict" -print_final_stats=1 "$corpus" "$root/tests/fuzz/corpus/$target")
done
