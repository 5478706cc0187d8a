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
targets=("$@")
if ((${#targets[@]} == 0)); then
  # Every target: tests/fuzz/<target>_fuzz.cpp.
  for source in "$root"/tests/fuzz/*_fuzz.cpp; do
    name="${source##*/}"
    targets+=("${name%_fuzz.cpp}")
  done
fi

cmake -S "$root" --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" >/dev/null

for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  crashes="$build/crashes/$target"
  mkdir -p "$corpus" "$crashes"
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
           -artifact_prefix="$crashes/")
  case "$target" in
    evaluation | parse_input | hash_library) options+=(-max_len=16384 -dict="$root/tests/fuzz/json.dict") ;;
    # stb_image asks for 2 GB, never touched, for some small files
    # (regressions/png_decode/huge_header.png): not a fault of ours.
    png_decode) options+=(-max_len=65536 -malloc_limit_mb=4096) ;;
    matching) options+=(-max_len=4096) ;;
    repeated_sum) options+=(-max_len=64) ;;
  esac
  echo "== $target: $seconds s"
  "$build/tests/fuzz/${target}_fuzz" "${options[@]}" "$corpus" "$root/tests/fuzz/corpus/$target"
done
