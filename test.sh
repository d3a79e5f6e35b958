#!/usr/bin/env bash
# Checks the layering of the includes, installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/check-layers.sh
scripts/install-deps.sh
scripts/build.sh
ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 300
