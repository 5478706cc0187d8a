#!/usr/bin/env bash
# Sets up, builds, and shows the two jobs: the engine ranking the heroes of an
# example draft, and the scanner recognising the portraits of an example capture.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset native >/dev/null
cmake --build --preset native -j "$(nproc)" >/dev/null

echo "=== draftcore: ranking the candidates of examples/draft/draft.json"
node draftcore/cli.js examples/draft/draft.json --top 5

# The scan writes its twelve PNG files into the working directory.
scan_dir=$(mktemp -d)
echo
echo "=== pickscope: the heroes in examples/scanner/captures/1920x1080.png"
echo "    (cut portraits and an annotated bar are left in $scan_dir)"
root=$PWD
(cd "$scan_dir" && "$root/build/native/tools/pickscope-scan" "$root/examples/scanner/captures/1920x1080.png" \
  1920x1080 --library "$root/examples/scanner/hashes.json" --annotate annotated.png)
