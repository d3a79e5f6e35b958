#!/usr/bin/env bash
# Converts a picture set of bench/ (see make-corpus.sh) once with one kolvane-convert process whose
# workers are one per processor, and once in shares on this machine through the scale-out recipe
# (contrib/scale-out/parallel.sh, all shares at a time, each share's workers the processors split
# between them), and prints both throughputs and their ratio (goal: the shares within 10 % of the
# single run), with CPU time and the load around each, as the machine may be shared. Both fit the
# pictures into 800x600 at quality 75; the shares' outputs are checked to be the single run's.
#   KOLVANE_CONVERT=path   use this binary instead of building build-bench/kolvane-convert
#   KOLVANE_SETS="corpus"  the sets to measure (default: corpus)
#   KOLVANE_SHARES=N       how many shares (default 4)
#   KOLVANE_ROUNDS=N       measure each way N times, taking turns, and keep each one's best (default 1)
set -euo pipefail
cd "$(dirname "$0")/.."
readonly root=$PWD

KOLVANE_BENCH_DEPS=1 scripts/install-deps.sh
bench/make-corpus.sh >/dev/null

if [ -z "${KOLVANE_CONVERT:-}" ]; then
  [ -f build-bench/build.ninja ] || cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build-bench --target kolvane-convert >/dev/null
  KOLVANE_CONVERT=$root/build-bench/kolvane-convert
fi
export KOLVANE_CONVERT
readonly sets=${KOLVANE_SETS:-corpus}
readonly shares=${KOLVANE_SHARES:-4}
readonly rounds=${KOLVANE_ROUNDS:-1}
cpus=$(nproc)
readonly cpus
# The shares run side by side on this machine's processors, as one share would on each machine.
readonly share_jobs=$(( cpus / shares > 0 ? cpus / shares : 1 ))

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work
options=(--reset --size 800x600 --quality 75 --overwrite yes -q)

# measure NAME COMMAND...: runs COMMAND under /usr/bin/time; leaves "wall_seconds cpu_seconds" in
# $work/NAME.stat and the load average before it in $work/NAME.load.
measure() {
  local name=$1
  shift
  sync
  cut -d' ' -f1 /proc/loadavg >"$work/$name.load"
  /usr/bin/time -f '%e %U %S' -o "$work/$name.time" "$@" >"$work/$name.log" 2>&1 || {
    echo "$name exited with an error:" >&2; tail -n 20 "$work/$name.log" >&2; }
  awk '{ printf "%.3f %.3f\n", $1, $2 + $3 }' "$work/$name.time" >"$work/$name.stat"
}

# best NAME: keeps NAME's fastest round in $work/NAME.best ("wall cpu load").
best() {
  local name=$1
  read -r wall cpu <"$work/$name.stat"
  load=$(cat "$work/$name.load")
  if [ ! -f "$work/$name.best" ] || awk -v w="$wall" -v b="$(cut -d' ' -f1 "$work/$name.best")" 'BEGIN { exit !(w < b) }'; then
    echo "$wall $cpu $load" >"$work/$name.best"
  fi
}

echo "machine: $cpus processors; single run -j $cpus, $shares shares at a time with -j $share_jobs each"
failures=0
for set in $sets; do
  corpus=$root/bench/$set
  # Names relative to the set's folder: both runs read the same list the same way.
  (cd "$corpus" && find . -maxdepth 1 -type f ! -name '.*' -print0 | sort -z) >"$work/all.list"
  files=$(tr -cd '\0' <"$work/all.list" | wc -c)
  rm -f "$work"/*.best
  for ((round = 1; round <= rounds; round++)); do
    rm -rf "$work/single" "$work/shares" && mkdir -p "$work/single" "$work/shares"
    measure single env -C "$corpus" "$KOLVANE_CONVERT" -0 --files-from "$work/all.list" -j "$cpus" \
      --report "$work/single/report.jsonl" -o "$work/single/out" "${options[@]}"
    best single
    measure shares env -C "$corpus" "$root/contrib/scale-out/parallel.sh" -j "$shares" -n "$shares" -r 0 \
      "$work/all.list" "$work/shares/reports" -j "$share_jobs" -o "$work/shares/out" "${options[@]}"
    best shares
  done
  same=yes
  diff -rq "$work/single/out" "$work/shares/out" >/dev/null || same=no
  read -r s_wall s_cpu s_load <"$work/single.best"
  read -r p_wall p_cpu p_load <"$work/shares.best"
  awk -v set="$set" -v n="$files" -v k="$shares" -v sw="$s_wall" -v sc="$s_cpu" -v sl="$s_load" \
      -v pw="$p_wall" -v pc="$p_cpu" -v pl="$p_load" -v same="$same" -v rounds="$rounds" 'BEGIN {
    printf "\n%s: %d files, best of %d round(s)\n", set, n, rounds
    printf "%-22s %8s %8s %12s %13s\n", "run", "seconds", "files/s", "CPU seconds", "load before"
    printf "%-22s %8.2f %8.2f %12.2f %13.2f\n", "one process", sw, n / sw, sc, sl
    printf "%-22s %8.2f %8.2f %12.2f %13.2f\n", k " shares (parallel.sh)", pw, n / pw, pc, pl
    printf "shares/one process: %.3fx the throughput (goal >= 0.9)\n", sw / pw
    # On a machine others use too, the CPU time is the steadier figure: the wall time follows the
    # share of the processors the scheduler gives each side.
    printf "shares/one process: %.3fx the CPU time\n", pc / sc
    printf "shares outputs: %s\n", same == "yes" ? "the same names and bytes as one run" : "DIFFER from one run"
  }'
  [ "$same" = yes ] || failures=$((failures + 1))
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
[ "$failures" -eq 0 ]
