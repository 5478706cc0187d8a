#!/bin/sh
# Redraws the example heroes and captures and rebuilds their hash library.
# Usage: examples/scanner/regenerate.sh [BUILD_DIR]   (default build/native)
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build/native}
cmake --build "$build" --target pickscope-example-art pickscope-hashes pickscope-scan
"$build/tools/pickscope-example-art" "$here"
"$build/tools/pickscope-hashes" build "$here/heroes" -o "$here/hashes.json"
# What a scan prints mid-draft is recorded rather than drawn: without
# --details, each empty box is named after the hero that fits it best.
scratch=$(mktemp -d)
for capture in "$here"/drafting/*.png; do
  size=$(basename "$capture" .png)
  (cd "$scratch" && "$build/tools/pickscope-scan" "$capture" "$size" --library "$here/hashes.json") \
    >"$here/drafting/$size.expected"
done
rm -rf "$scratch"
