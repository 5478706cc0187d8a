#!/usr/bin/env bash
# Sets up, builds, and shows the two jobs: the engine ranking the heroes of an
# example draft, and the scanner recognising the portraits of an example capture.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset native >/dev/null
cmake --build --preset native -j "$(nproc)" >/dev/null

echo "=== draftcore: ranking the candidates of examples/draft/draft.json"
node scripts/show-ranking.js examples/draft/draft.json
