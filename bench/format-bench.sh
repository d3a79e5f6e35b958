#!/usr/bin/env bash
# Writes the photos set (bench/corpus-photos, full size) in each output format at the default
# quality (75) with kolvane-convert, and beside it with each format's own encoder (cwebp, heif-enc)
# and vipsthumbnail, all with the same number of workers; prints files per second and total bytes.
#   KOLVANE_CONVERT=path   use this binary instead of building build-bench/kolvane-convert
#   KOLVANE_JOBS=N         workers of every tool (default: one per processor)
#   KOLVANE_FORMATS="webp avif"  the formats to measure (default: jpeg webp avif png)
#   KOLVANE_PHOTOS=dir     the pictures (default: bench/corpus-photos)
# Wall time on a shared machine moves with what else runs: compare the rows of one run.
set -euo pipefail
cd "$(dirname "$0")/.."
readonly root=$PWD

KOLVANE_BENCH_DEPS=1 scripts/install-deps.sh
photos=${KOLVANE_PHOTOS:-}
if [ -z "$photos" ]; then
  bench/make-corpus.sh
  photos=$root/bench/corpus-photos
fi
if [ -z "${KOLVANE_CONVERT:-}" ]; then
  [ -f build-bench/build.ninja ] || cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build-bench --target kolvane-convert >/dev/null
  KOLVANE_CONVERT=$root/build-bench/kolvane-convert
fi
readonly jobs=${KOLVANE_JOBS:-$(nproc)}
readonly formats=${KOLVANE_FORMATS:-jpeg webp avif png}
readonly quality=75

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
find "$photos" -maxdepth 1 -type f -iname '*.jpg' -print0 | sort -z >"$work/files"
readonly count=$(tr -cd '\0' <"$work/files" | wc -c)

# Runs the command with a fresh output folder $out; prints one row of the table.
row() {
  local format=$1 tool=$2; shift 2
  out=$work/out
  rm -rf "$out"; mkdir -p "$out"
  sync
  local start end
  start=$(date +%s.%N)
  "$@" >"$work/log" 2>&1 || { echo "$tool ($format) failed:" >&2; tail -n 5 "$work/log" >&2; }
  end=$(date +%s.%N)
  local written bytes
  written=$(find "$out" -type f | wc -l)
  bytes=$(find "$out" -type f -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }')
  awk -v f="$format" -v t="$tool" -v n="$written" -v a="$start" -v b="$end" -v s="$bytes" 'BEGIN {
    printf "%-5s %-34s %5d %8.1f %8.2f %12d\n", f, t, n, b - a, n / (b - a), s }'
}

# One process a file, `jobs` at a time: "{}" is the input, "{o}" its output without extension.
each_file() {
  local command=$1
  xargs -0 -P "$jobs" -I{} sh -c "f=\"\$1\"; o=\"$out/\$(basename \"\${f%.*}\")\"; $command" _ {} <"$work/files"
}

vips_to() {
  local extension=$1 options=$2
  # Full size: ">" only ever shrinks, and no picture of the set is 100000 pixels wide.
  xargs -0 -P "$jobs" -n 8 vipsthumbnail -s '100000x100000>' -o "$out/%s.$extension[$options]" <"$work/files"
}

echo "$count photos from $photos, $jobs workers, quality $quality"
printf "%-5s %-34s %5s %8s %8s %12s\n" format tool files seconds files/s bytes
for format in $formats; do
  row "$format" "kolvane-convert" "$KOLVANE_CONVERT" --reset --format "$format" --quality "$quality" -j "$jobs" \
    -o "$work/out" --overwrite yes "$photos"
  case $format in
    jpeg)
      row jpeg "vipsthumbnail" vips_to jpg "Q=$quality,optimize_coding" ;;
    webp)
      row webp "cwebp (method 4)" each_file "cwebp -quiet -q $quality -metadata all \"\$f\" -o \"\$o.webp\""
      row webp "vipsthumbnail" vips_to webp "Q=$quality" ;;
    avif)
      row avif "heif-enc (aom speed 6, its default)" each_file "heif-enc -A -q $quality -o \"\$o.avif\" \"\$f\" >/dev/null"
      row avif "heif-enc (aom speed 9, as Kolvane)" \
        each_file "heif-enc -A -q $quality -p speed=9 -o \"\$o.avif\" \"\$f\" >/dev/null"
      row avif "vipsthumbnail" vips_to avif "Q=$quality" ;;
    png)
      row png "vipsthumbnail (zlib level 6)" vips_to png "compression=6" ;;
  esac
done
