#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer (with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for a while.
#
#   tests/fuzz/run.sh [seconds per target, default 30]
#
# FUZZ_BUILD_DIR chooses the build folder (default build/fuzz). The corpus
# each run grows is kept there; the seeds in tests/fuzz/corpus stay as they are.
# A crash leaves its input in the build folder and makes the script fail.
set -euo pipefail
seconds="${1:-30}"
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${FUZZ_BUILD_DIR:-$root/build/fuzz}"
mkdir -p "$build"

flags=(-std=c++20 -O1 -g -fno-omit-frame-pointer
       -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -I"$root/common" -I"$root/draftcore/src" -I"$root/pickscope/src")

clang++ "${flags[@]}" -o "$build/parse_input_fuzz" "$root/tests/fuzz/parse_input_fuzz.cpp" \
  "$root/draftcore/src/input/parse.cpp" "$root/common/json_pull.cpp"
clang++ "${flags[@]}" -o "$build/hash_library_fuzz" "$root/tests/fuzz/hash_library_fuzz.cpp" \
  "$root/pickscope/src/hash_library.cpp" "$root/common/json_pull.cpp"

for target in parse_input hash_library; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  echo "== $target: $seconds s"
  (cd "$build" && "./${target}_fuzz" -max_total_time="$seconds" -max_len=16384 -timeout=10 \
     -dict="$root/tests/fuzz/json.dict" -print_final_stats=1 "$corpus" "$root/tests/fuzz/corpus/$target")
done
