#!/usr/bin/env bash
# Configures (once) and builds a sanitizer build with clang, no GUI: address and undefined-behaviour
# sanitizers with libFuzzer coverage in build-sanitize/ (or $KOLVANE_SANITIZE_BUILD), or, with
# KOLVANE_SANITIZER=thread, the thread sanitizer in build-tsan/ (or $KOLVANE_TSAN_BUILD).
#   scripts/sanitize-build.sh [TARGET...]     (no target: everything)
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${KOLVANE_SANITIZER:-address}" = thread ]; then
  build=${KOLVANE_TSAN_BUILD:-build-tsan}
  options=(-DKOLVANE_THREAD_SANITIZE=ON)
else
  build=${KOLVANE_SANITIZE_BUILD:-build-sanitize}
  options=(-DKOLVANE_SANITIZE=ON -DKOLVANE_FUZZ=ON)
fi
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
if [ ! -f "$build/build.ninja" ]; then
  # -O1 keeps the build and the tests quick while the reports stay readable.
  cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
    "${options[@]}" -DKOLVANE_BUILD_GUI=OFF "${launcher[@]}"
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$build" -j "$(nproc)" "${targets[@]}"
