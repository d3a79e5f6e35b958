#!/usr/bin/env bash
# Builds the GUI-free core, its tests, kolvane-convert and the fuzz targets with clang's address
# and undefined-behaviour sanitizers into build-sanitize/, and runs those tests (the fuzz replays
# included). Any sanitizer report fails the run. Needs clang:
#   KOLVANE_SANITIZE_DEPS=1 scripts/install-deps.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=${KOLVANE_SANITIZE_BUILD:-build-sanitize}
jobs=$(nproc)

# First make sure the flags really catch what they are meant to: a float-to-integer overflow.
probe_dir=$(mktemp -d)
trap 'rm -rf "$probe_dir"' EXIT
printf '#include <cstdlib>\nint main(int c, char**) { double d = 1e10 * c; return static_cast<unsigned>(d) == 7u; }\n' \
  >"$probe_dir/probe.cpp"
clang++-14 -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all \
  "$probe_dir/probe.cpp" -o "$probe_dir/probe"
if "$probe_dir/probe" 2>"$probe_dir/report"; then
  echo "sanitize.sh: the float-cast-overflow check did not fire" >&2; exit 1
fi
grep -q 'runtime error' "$probe_dir/report" || { cat "$probe_dir/report" >&2; exit 1; }

scripts/sanitize-build.sh

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan-suppressions.txt}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# Tests left out under the sanitizers, each with its reason:
exclude=()
exclude_regex=$(IFS='|'; echo "${exclude[*]:-}")
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600 \
  ${exclude_regex:+-E "$exclude_regex"}
