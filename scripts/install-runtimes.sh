#!/usr/bin/env bash
# Installs the JavaScript runtimes of the host matrix (tests/hosts): Node.js,
# Bun and Deno from their npm packages, at the versions and integrity pinned
# in tests/hosts/runtimes/package-lock.json, into tests/hosts/runtimes/node_modules
# (not committed). Kept between runs: installs only when the lockfile
# changed since the last install, and takes the tarballs from npm's cache
# when it has them, so a machine that has installed them once needs no
# network.
set -euo pipefail
cd "$(dirname "$0")/../tests/hosts/runtimes"

stamp=node_modules/.installed-package-lock.json
if cmp -s package-lock.json "$stamp"; then exit 0; fi
echo "Installing the host matrix's runtimes (tests/hosts/runtimes)"
# No bin links: every Node.js package would link the same name.
npm ci --no-bin-links --prefer-offline --no-audit --no-fund --loglevel=error
cp package-lock.json "$stamp"
