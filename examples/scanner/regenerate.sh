#!/bin/sh
# Redraws the example heroes and captures and rebuilds their hash library.
# Usage: examples/scanner/regenerate.sh [BUILD_DIR]   (default build/native)
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build/native}
cmake --build "$build" --target pickscope-example-art pickscope-hashes
"$build/tools/pickscope-example-art" "$here"
"$build/tools/pickscope-hashes" build "$here/heroes" -o "$here/hashes.json"
