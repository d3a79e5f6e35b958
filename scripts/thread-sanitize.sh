#!/usr/bin/env bash
# Builds the GUI-free core, its tests and kolvane-convert with clang's thread sanitizer into
# build-tsan/ (or $KOLVANE_TSAN_BUILD) and runs those tests: the run engine's workers, the thread
# that drives the window's run (BackgroundRun, with the test standing in for the window's thread)
# and the preview's loader are exercised by them. Any race reported fails the run. Needs clang:
#   KOLVANE_SANITIZE_DEPS=1 scripts/install-deps.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=${KOLVANE_TSAN_BUILD:-build-tsan}
jobs=$(nproc)

# First make sure a race is really reported.
probe_dir=$(mktemp -d)
trap 'rm -rf "$probe_dir"' EXIT
printf '#include <thread>\nint shared;\nint main() { std::thread t([] { ++shared; }); ++shared; t.join(); return 0; }\n' \
  >"$probe_dir/probe.cpp"
clang++-14 -fsanitize=thread -pthread "$probe_dir/probe.cpp" -o "$probe_dir/probe"
if "$probe_dir/probe" 2>"$probe_dir/report"; then
  echo "thread-sanitize.sh: the race detector did not fire" >&2; exit 1
fi
grep -q 'data race' "$probe_dir/report" || { cat "$probe_dir/report" >&2; exit 1; }

KOLVANE_SANITIZER=thread scripts/sanitize-build.sh

export TSAN_OPTIONS=${TSAN_OPTIONS:-suppressions=$PWD/scripts/tsan-suppressions.txt halt_on_error=1}
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 900
