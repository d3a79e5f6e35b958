#!/usr/bin/env bash
# Draws the pictures of res/pictures again (button strips, view bitmaps, banner, program icon).
# Uses its own build folder so that it never disturbs build/.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ ! -f build-pictures/build.ninja ]; then
  cmake -S . -B build-pictures -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build build-pictures --target kolvane-make-pictures
QT_QPA_PLATFORM=offscreen build-pictures/kolvane-make-pictures res/pictures
