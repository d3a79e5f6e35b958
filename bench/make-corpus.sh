#!/usr/bin/env bash
# Builds bench/corpus/: about 100 real photographs (JPEG and PNG of 2 to 15 megapixels) taken from
# the Debian package plasma-workspace-wallpapers. The package holds fewer distinct pictures of
# that size than 100, so the list is taken again (as "-copyN" files) until the count is reached.
# Idempotent: a complete corpus is left as it is.
set -euo pipefail
cd "$(dirname "$0")"

readonly corpus=corpus
readonly wanted=${KOLVANE_CORPUS_FILES:-100}
readonly min_pixels=2000000
readonly max_pixels=15000000
readonly stamp="$corpus/.complete-$wanted"

if [ -f "$stamp" ]; then
  echo "corpus: $(find "$corpus" -type f ! -name '.*' | wc -l) files in bench/$corpus (already built)"
  exit 0
fi
command -v identify >/dev/null && command -v dpkg-deb >/dev/null || {
  echo "make-corpus.sh needs identify (imagemagick) and dpkg-deb" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# apt-get download writes into the current folder; as root it warns that _apt cannot reach it.
(cd "$work" && apt-get download -qq plasma-workspace-wallpapers 2>&1 | grep -v '^W: Download is performed unsandboxed' || true)
deb=$(ls "$work"/*.deb 2>/dev/null | head -n1)
[ -n "$deb" ] || { echo "could not download plasma-workspace-wallpapers (apt-get update first?)" >&2; exit 1; }
dpkg-deb -x "$deb" "$work/tree"

# Candidates in a fixed order: <wallpaper>[-<variant>]-<WxH>.<ext>, for example Altai-5120x2880.png.
picked=()
declare -A taken=()
while IFS= read -r -d '' file; do
  read -r width height < <(identify -ping -format '%w %h\n' "$file[0]" 2>/dev/null | head -n1) || continue
  pixels=$((width * height))
  (( pixels >= min_pixels && pixels <= max_pixels )) || continue
  rel=${file#"$work"/tree/usr/share/wallpapers/}
  wallpaper=${rel%%/*}
  variant=$(basename "$(dirname "$rel")")   # images or images_dark
  ext=${file##*.}
  ext=${ext,,}
  name="$wallpaper${variant#images}-${width}x${height}"
  # One output per base name: the converters name their outputs after it.
  [ -z "${taken[$name]:-}" ] || continue
  taken[$name]=1
  picked+=("$file|$name.$ext")
done < <(find "$work/tree" -type f \( -iname '*.jpg' -o -iname '*.jpeg' -o -iname '*.png' \) -print0 | sort -z)
[ ${#picked[@]} -gt 0 ] || { echo "no pictures of 2 to 15 megapixels found in the package" >&2; exit 1; }

rm -rf "$corpus.tmp"
mkdir -p "$corpus.tmp"
count=0
round=1
while [ "$count" -lt "$wanted" ]; do
  for entry in "${picked[@]}"; do
    [ "$count" -lt "$wanted" ] || break
    source=${entry%%|*}
    target=${entry#*|}
    [ "$round" -eq 1 ] || target="${target%.*}-copy$round.${target##*.}"
    cp "$source" "$corpus.tmp/$target"
    count=$((count + 1))
  done
  round=$((round + 1))
done
touch "$corpus.tmp/.complete-$wanted"
rm -rf "$corpus"
mv "$corpus.tmp" "$corpus"
echo "corpus: $count files ($((${#picked[@]})) distinct pictures) in bench/$corpus"
