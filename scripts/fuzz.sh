#!/usr/bin/env bash
# Runs one fuzz target with libFuzzer for a given time:
#   scripts/fuzz.sh settings_file|load_convert|raw_load|heif SECONDS [libFuzzer options...]
# Builds it in the sanitizer build (build-sanitize/, clang: KOLVANE_SANITIZE_DEPS=1
# scripts/install-deps.sh). New inputs go to fuzz/work/TARGET/ (not checked in), next to the seeds;
# an input that makes the target fail is written to fuzz/work/TARGET-crashes/. Copy it into
# fuzz/regressions/TARGET/, named after the fault, so that every build replays it from then on.
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?usage: scripts/fuzz.sh settings_file|load_convert|raw_load|heif SECONDS [libFuzzer options...]}
seconds=${2:?usage: scripts/fuzz.sh settings_file|load_convert|raw_load|heif SECONDS [libFuzzer options...]}
shift 2
build=${KOLVANE_SANITIZE_BUILD:-build-sanitize}
[ -d "fuzz/corpus/$target" ] || { echo "fuzz.sh: no target $target" >&2; exit 2; }

scripts/sanitize-build.sh "${target}_fuzzer"

work=fuzz/work/$target
crashes=fuzz/work/$target-crashes
mkdir -p "$work" "$crashes"
# Each input goes through files (and settings saves sync them): keep those in memory when we can.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Seeds and earlier regressions start the corpus; -timeout catches inputs that hang (generous:
# a sanitized run on a busy machine is many times slower than a release build).
exec "$build/fuzz/${target}_fuzzer" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 \
  -artifact_prefix="$crashes/" -print_final_stats=1 "$@" \
  "$work" "fuzz/corpus/$target" "fuzz/regressions/$target"
