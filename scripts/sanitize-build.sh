#!/usr/bin/env bash
# Configures (once) and builds the sanitizer build: clang, address and undefined-behaviour
# sanitizers, libFuzzer coverage, no GUI, in build-sanitize/ (or $KOLVANE_SANITIZE_BUILD).
#   scripts/sanitize-build.sh [TARGET...]     (no target: everything)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${KOLVANE_SANITIZE_BUILD:-build-sanitize}
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
if [ ! -f "$build/build.ninja" ]; then
  # -O1 keeps the build and the tests quick while the reports stay readable.
  cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
    -DKOLVANE_SANITIZE=ON -DKOLVANE_FUZZ=ON -DKOLVANE_BUILD_GUI=OFF "${launcher[@]}"
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$build" -j "$(nproc)" "${targets[@]}"
