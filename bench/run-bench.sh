#!/usr/bin/env bash
# Converts each picture set of bench/ (see make-corpus.sh) with kolvane-convert, the desktop
# program's run engine (kolvane-window-run-bench, no display), mogrify and vipsthumbnail (fit into
# 800x600, JPEG quality 75, Huffman optimisation on) and prints, for each set, files per second,
# CPU time and peak memory side by side, the ratios against the goals, and whether kolvane's output
# sizes are those of the fit rule and the window's outputs the command line's bytes.
#   KOLVANE_CONVERT=path   use this binary instead of building build-bench/kolvane-convert
#   KOLVANE_WINDOW_BENCH=path  likewise for build-bench/bench/kolvane-window-run-bench
#   KOLVANE_JOBS=N         workers of both (default: one per processor)
#   KOLVANE_SETS="corpus corpus-mix"  the sets to measure (default: all six)
# For corpus-cmyk (CMYK JPEG with a press profile) it also converts corpus-cmyk-plain (the same
# pictures as sRGB JPEG without a profile) and corpus-cmyk-unprofiled (the same CMYK samples without
# the profile) and prints kolvane-convert's CPU time against each (goal <= 1.3), beside djpeg's for
# decoding the CMYK and the sRGB files at the scale the run reads them.
#   KOLVANE_MAX_SIZE=SIZE  also run kolvane-convert with --max-size SIZE (say 40k, below most
#                          outputs) and print its CPU time against the run without (goal <= 1.3)
#   KOLVANE_BENCH_SCALE_OUT=1  also run bench/scale-out-bench.sh with the same binary: shares
#                          through contrib/scale-out against one process
set -euo pipefail
cd "$(dirname "$0")/.."
readonly root=$PWD

KOLVANE_BENCH_DEPS=1 scripts/install-deps.sh
bench/make-corpus.sh

if [ -z "${KOLVANE_CONVERT:-}" ] || [ -z "${KOLVANE_WINDOW_BENCH:-}" ]; then
  [ -f build-bench/build.ninja ] || cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build-bench --target kolvane-convert kolvane-window-run-bench >/dev/null
  : "${KOLVANE_CONVERT:=$root/build-bench/kolvane-convert}"
  : "${KOLVANE_WINDOW_BENCH:=$root/build-bench/bench/kolvane-window-run-bench}"
fi
readonly sets=${KOLVANE_SETS:-corpus corpus-photos corpus-artwork corpus-mix corpus-heic corpus-cmyk}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Resize images, Width and Height ticked at 800 x 600, "Nothing"; quality 75, Huffman on.
cat >"$work/bench.atg" <<'ATG'
[Resize]
EnableResize=1
EnableWidth=1
Width=800
EnableHeight=1
Height=600
DoNothing=1
DoCrop=0
DoStretch=0
[JPEG]
Compress=75
Smooth=0
EnableProgress=1
ATG

# Runs a command under /usr/bin/time -v; leaves "wall_seconds cpu_seconds peak_kB" in $work/$1.stat.
measure() {
  local name=$1; shift
  sync
  # A tool that fails on some files is still measured; what it said is shown.
  /usr/bin/time -v -o "$work/$name.time" "$@" >"$work/$name.log" 2>&1 || {
    echo "$name exited with an error:" >&2; tail -n 20 "$work/$name.log" >&2; }
  awk -F': ' '
    /Elapsed \(wall clock\)/ { n = split($2, t, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + t[i] }
    /User time \(seconds\)|System time \(seconds\)/ { cpu += $2 }
    /Maximum resident set size/ { kb = $2 }
    END { printf "%.3f %.3f %d\n", s, cpu, kb }' "$work/$name.time" >"$work/$name.stat"
}

# Output sizes: the fit rule with the only-shrink flag, in double precision, truncated.
check_sizes() {
  local out=$1; shift
  local errors=0 input base w h expected actual
  for input in "$@"; do
    base=$(basename "${input%.*}")
    read -r w h < <(identify -ping -format '%w %h\n' "$input[0]" 2>/dev/null | head -n1)
    expected=$(awk -v w="$w" -v h="$h" 'BEGIN {
      f = 800 / w; if (600 / h < f) f = 600 / h
      nw = int(f * w); nh = int(f * h); if (nw < 1) nw = 1; if (nh < 1) nh = 1
      if (nw > w) nw = w; if (nh > h) nh = h
      print nw "x" nh }')
    actual=$(identify -ping -format '%wx%h' "$out/$base.jpg" 2>/dev/null || echo missing)
    if [ "$actual" != "$expected" ]; then
      echo "size mismatch: $base: $actual, expected $expected" >&2
      errors=$((errors + 1))
    fi
  done
  echo "$errors"
}

jobs_args=()
window_jobs=0
if [ -n "${KOLVANE_JOBS:-}" ]; then jobs_args=(-j "$KOLVANE_JOBS"); window_jobs=$KOLVANE_JOBS; fi
echo "machine: $(nproc) processors; load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
failures=0
for set in $sets; do
  corpus=$root/bench/$set
  mapfile -t inputs < <(find "$corpus" -maxdepth 1 -type f ! -name '.*' | sort)
  files=${#inputs[@]}
  rm -rf "$work/run"
  # mogrify works in place unless given -path; it still gets copies of its own.
  mkdir -p "$work/run/mogrify-in" "$work/run/out-kolvane" "$work/run/out-window" "$work/run/out-mogrify" \
    "$work/run/out-vips"
  cp "${inputs[@]}" "$work/run/mogrify-in/"

  measure kolvane env XDG_CONFIG_HOME="$work" "$KOLVANE_CONVERT" -q --overwrite yes "${jobs_args[@]}" \
    -s "$work/bench.atg" -o "$work/run/out-kolvane" "$corpus"
  if [ -n "${KOLVANE_MAX_SIZE:-}" ]; then
    rm -rf "$work/run/out-limited" && mkdir -p "$work/run/out-limited"
    measure limited env XDG_CONFIG_HOME="$work" "$KOLVANE_CONVERT" -q --overwrite yes "${jobs_args[@]}" \
      -s "$work/bench.atg" --max-size "$KOLVANE_MAX_SIZE" -o "$work/run/out-limited" "$corpus"
    read -r _ l_cpu _ <"$work/limited.stat"
    read -r _ k_cpu_now _ <"$work/kolvane.stat"
    over=$(grep -c 'over the size limit' "$work/limited.log" || true)
    limit_line=$(awk -v l="$l_cpu" -v k="$k_cpu_now" -v size="$KOLVANE_MAX_SIZE" -v over="$over" 'BEGIN {
      printf "kolvane-convert --max-size %s: %.2f CPU seconds, %.2fx the run without (goal <= 1.3); %d files over",
        size, l, l / k, over }')
  fi
  if [ "$set" = corpus-cmyk ]; then
    rm -rf "$work/run/out-plain" && mkdir -p "$work/run/out-plain"
    measure plain env XDG_CONFIG_HOME="$work" "$KOLVANE_CONVERT" -q --overwrite yes "${jobs_args[@]}" \
      -s "$work/bench.atg" -o "$work/run/out-plain" "$root/bench/corpus-cmyk-plain"
    measure unprofiled env XDG_CONFIG_HOME="$work" "$KOLVANE_CONVERT" -q --overwrite yes "${jobs_args[@]}" \
      -s "$work/bench.atg" -o "$work/run/out-plain" "$root/bench/corpus-cmyk-unprofiled"
    # 3000 x 2000 fitted into 800 x 600: the readers decode at libjpeg's 3/8 scale.
    measure djpeg-cmyk sh -c 'for f in "$@"; do djpeg -scale 3/8 "$f" >/dev/null; done' djpeg "${inputs[@]}"
    measure djpeg-plain sh -c 'for f in "$@"; do djpeg -scale 3/8 "$f" >/dev/null; done' djpeg \
      "$root"/bench/corpus-cmyk-plain/*.jpg
    read -r _ p_cpu _ <"$work/plain.stat"
    read -r _ u_cpu _ <"$work/unprofiled.stat"
    read -r _ k_cpu_now _ <"$work/kolvane.stat"
    read -r _ dc_cpu _ <"$work/djpeg-cmyk.stat"
    read -r _ dp_cpu _ <"$work/djpeg-plain.stat"
    cmyk_line=$(awk -v k="$k_cpu_now" -v p="$p_cpu" -v u="$u_cpu" -v dc="$dc_cpu" -v dp="$dp_cpu" 'BEGIN {
      printf "kolvane-convert CMYK with profile: %.2f CPU seconds, %.2fx the same pictures as sRGB without one (%.2f; goal <= 1.3)\n", k, k / p, p
      printf "                                   %.2fx the same CMYK samples without the profile (%.2f)\n", k / u, u
      printf "djpeg at 3/8 alone: CMYK %.2f CPU seconds, %.2fx the sRGB files (%.2f)", dc, dc / dp, dp }')
  fi
  measure window "$KOLVANE_WINDOW_BENCH" "$work/bench.atg" "$corpus" "$work/run/out-window" "$window_jobs"
  measure mogrify mogrify -path "$work/run/out-mogrify" -format jpg -scale '800x600>' -quality 75 \
    "$work"/run/mogrify-in/*
  measure vips vipsthumbnail -s 800x600 -o "$work/run/out-vips/%s.jpg[Q=75]" "${inputs[@]}"

  size_errors=$(check_sizes "$work/run/out-kolvane" "${inputs[@]}")
  same_bytes=yes
  diff -rq "$work/run/out-kolvane" "$work/run/out-window" >/dev/null || same_bytes=no

  read -r k_s k_cpu k_kb <"$work/kolvane.stat"
  read -r w_s w_cpu w_kb <"$work/window.stat"
  read -r m_s m_cpu m_kb <"$work/mogrify.stat"
  read -r v_s v_cpu v_kb <"$work/vips.stat"
  awk -v set="$set" -v n="$files" -v ks="$k_s" -v kc="$k_cpu" -v kk="$k_kb" -v ws="$w_s" -v wc="$w_cpu" \
      -v wk="$w_kb" -v ms="$m_s" -v mc="$m_cpu" -v mk="$m_kb" -v vs="$v_s" -v vc="$v_cpu" -v vk="$v_kb" \
      -v bad="$size_errors" -v same="$same_bytes" 'BEGIN {
    printf "\n%s: %d files\n", set, n
    printf "%-16s %8s %8s %12s %10s\n", "tool", "seconds", "files/s", "CPU seconds", "peak MB"
    printf "%-16s %8.2f %8.2f %12.2f %10.1f\n", "kolvane-convert", ks, n / ks, kc, kk / 1024
    printf "%-16s %8.2f %8.2f %12.2f %10.1f\n", "kolvane window", ws, n / ws, wc, wk / 1024
    printf "%-16s %8.2f %8.2f %12.2f %10.1f\n", "mogrify", ms, n / ms, mc, mk / 1024
    printf "%-16s %8.2f %8.2f %12.2f %10.1f\n", "vipsthumbnail", vs, n / vs, vc, vk / 1024
    printf "kolvane/mogrify: %.2fx (goal >= 3)\n", ms / ks
    printf "kolvane/vipsthumbnail: %.2fx (goal >= 1.5)\n", vs / ks
    printf "window/kolvane-convert: %.2fx (goal >= 0.9)\n", ks / ws
    printf "peak memory: kolvane-convert %.1f MB, window %.1f MB (goal < 200)\n", kk / 1024, wk / 1024
    printf "kolvane output sizes: %s\n", bad == 0 ? "all as the fit rule gives" : bad " differ"
    printf "window outputs: %s\n", same == "yes" ? "the same bytes as kolvane-convert" : "DIFFER from kolvane-convert"
  }'
  [ -z "${KOLVANE_MAX_SIZE:-}" ] || echo "$limit_line"
  [ "$set" != corpus-cmyk ] || echo "$cmyk_line"
  [ "$size_errors" -eq 0 ] && [ "$same_bytes" = yes ] || failures=$((failures + 1))
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
if [ "${KOLVANE_BENCH_SCALE_OUT:-0}" = 1 ]; then
  KOLVANE_CONVERT=$KOLVANE_CONVERT bench/scale-out-bench.sh || failures=$((failures + 1))
fi
[ "$failures" -eq 0 ]
