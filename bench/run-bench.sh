#!/usr/bin/env bash
# Converts bench/corpus with kolvane-convert, mogrify and vipsthumbnail (fit into 800x600, JPEG
# quality 75) and prints files per second, the ratios, peak memory and whether kolvane's output
# sizes are those of the fit rule.
#   KOLVANE_CONVERT=path   use this binary instead of building build-bench/kolvane-convert
#   KOLVANE_JOBS=N         workers of kolvane-convert (default: one per processor)
set -euo pipefail
cd "$(dirname "$0")/.."
readonly root=$PWD

KOLVANE_BENCH_DEPS=1 scripts/install-deps.sh
bench/make-corpus.sh
readonly corpus=$root/bench/corpus

if [ -z "${KOLVANE_CONVERT:-}" ]; then
  [ -f build-bench/build.ninja ] || cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build-bench --target kolvane-convert >/dev/null
  KOLVANE_CONVERT=$root/build-bench/kolvane-convert
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mapfile -t inputs < <(find "$corpus" -maxdepth 1 -type f ! -name '.*' | sort)
readonly files=${#inputs[@]}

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

# mogrify works in place unless given -path; it still gets copies of its own.
mkdir -p "$work/mogrify-in" "$work/out-kolvane" "$work/out-mogrify" "$work/out-vips"
cp "${inputs[@]}" "$work/mogrify-in/"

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

jobs_args=()
[ -n "${KOLVANE_JOBS:-}" ] && jobs_args=(-j "$KOLVANE_JOBS")
measure kolvane env XDG_CONFIG_HOME="$work" "$KOLVANE_CONVERT" -q --overwrite yes "${jobs_args[@]}" \
  -s "$work/bench.atg" -o "$work/out-kolvane" "$corpus"
measure mogrify mogrify -path "$work/out-mogrify" -format jpg -scale '800x600>' -quality 75 "$work"/mogrify-in/*
measure vips vipsthumbnail -s 800x600 -o "$work/out-vips/%s.jpg[Q=75]" "${inputs[@]}"

# Output sizes: the fit rule with the only-shrink flag, in double precision, truncated.
size_errors=0
for input in "${inputs[@]}"; do
  base=$(basename "${input%.*}")
  read -r w h < <(identify -ping -format '%w %h\n' "$input[0]" 2>/dev/null | head -n1)
  expected=$(awk -v w="$w" -v h="$h" 'BEGIN {
    f = 800 / w; if (600 / h < f) f = 600 / h
    nw = int(f * w); nh = int(f * h); if (nw < 1) nw = 1; if (nh < 1) nh = 1
    if (nw > w) nw = w; if (nh > h) nh = h
    print nw "x" nh }')
  actual=$(identify -ping -format '%wx%h' "$work/out-kolvane/$base.jpg" 2>/dev/null || echo missing)
  if [ "$actual" != "$expected" ]; then
    echo "size mismatch: $base: $actual, expected $expected" >&2
    size_errors=$((size_errors + 1))
  fi
done

read -r k_s k_cpu k_kb <"$work/kolvane.stat"
read -r m_s m_cpu m_kb <"$work/mogrify.stat"
read -r v_s v_cpu v_kb <"$work/vips.stat"
awk -v n="$files" -v ks="$k_s" -v kc="$k_cpu" -v kk="$k_kb" -v ms="$m_s" -v mc="$m_cpu" -v mk="$m_kb" \
    -v vs="$v_s" -v vc="$v_cpu" -v vk="$v_kb" -v cores="$(nproc)" -v bad="$size_errors" 'BEGIN {
  printf "corpus: %d files, %d processors\n", n, cores
  printf "%-15s %8s %8s %12s %10s\n", "tool", "seconds", "files/s", "CPU seconds", "peak MB"
  printf "%-15s %8.2f %8.2f %12.2f %10.1f\n", "kolvane", ks, n / ks, kc, kk / 1024
  printf "%-15s %8.2f %8.2f %12.2f %10.1f\n", "mogrify", ms, n / ms, mc, mk / 1024
  printf "%-15s %8.2f %8.2f %12.2f %10.1f\n", "vipsthumbnail", vs, n / vs, vc, vk / 1024
  printf "kolvane/mogrify: %.2fx (goal >= 2.5)\n", ms / ks
  printf "kolvane/vipsthumbnail: %.2fx (goal >= 1.3)\n", vs / ks
  printf "kolvane peak memory: %.1f MB (goal < 200)\n", kk / 1024
  printf "kolvane output sizes: %s\n", bad == 0 ? "all as the fit rule gives" : bad " differ"
}'
[ "$size_errors" -eq 0 ]
