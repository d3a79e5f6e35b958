#!/usr/bin/env bash
# Builds the benchmark's picture sets from the pictures of Debian wallpaper packages:
#   bench/corpus          about 100 photographs and artwork (JPEG and PNG of 2 to 15 megapixels)
#                         from plasma-workspace-wallpapers; the package holds fewer distinct
#                         pictures of that size than 100, so the list is taken again (as "-copyN").
#   bench/corpus-photos   real photographs of 1.5 to 5 megapixels (JPEG) from mate-backgrounds and
#                         plasma-workspace-wallpapers, each taken twice.
#   bench/corpus-artwork  the PNG artwork of mate-backgrounds (1440 x 900 to 2140 x 1440).
#   bench/corpus-mix      the photographs and the artwork once each, with the camera-size JPEGs
#                         (14.7 to 17.9 megapixels) of both packages.
#   bench/corpus-heic     twelve phone-size HEIC photos (4032 x 3024, 12 megapixels) made by the
#                         image library from the first twelve photographs.
#   bench/corpus-cmyk     twelve distinct photographs at 3000 x 2000 as CMYK JPEG (quality 90)
#                         carrying Ghostscript's CMYK profile (libgs-common), as a press workflow
#                         hands them on.
#   bench/corpus-cmyk-plain  the same pictures from the same source, size and quality as sRGB
#                         JPEG without a profile: what a profile costs is the CPU between the two.
#   bench/corpus-cmyk-unprofiled  the CMYK pictures of corpus-cmyk without their profile (the same
#                         samples; the plain formula turns them to RGB).
# Idempotent: a complete set is left as it is.
set -euo pipefail
cd "$(dirname "$0")"

readonly wanted=${KOLVANE_CORPUS_FILES:-100}
readonly packages=(plasma-workspace-wallpapers mate-backgrounds)

# make_heic: the phone-size HEIC set, from the photographs (which are built first when missing).
make_heic() {
  local photo n=0
  rm -rf corpus-heic.tmp
  mkdir -p corpus-heic.tmp
  while IFS= read -r -d '' photo; do
    [ "$n" -lt 12 ] || break
    convert "$photo" -resize '4032x3024!' -quality 80 "heic:corpus-heic.tmp/$(basename "${photo%.*}").heic"
    n=$((n + 1))
  done < <(find corpus-photos/ -maxdepth 1 -type f ! -name '.*' -print0 | sort -z)
  rm -rf corpus-heic
  mv corpus-heic.tmp corpus-heic
  touch corpus-heic/.complete
  echo "corpus-heic: $n files in bench/corpus-heic"
}

readonly cmyk_profile=/usr/share/color/icc/ghostscript/default_cmyk.icc
readonly srgb_profile=/usr/share/color/icc/ghostscript/srgb.icc
# make_cmyk: both CMYK sets, from the photographs. The source is tagged sRGB first so that the
# second profile turns the pixels into that profile's inks and stays in the file.
make_cmyk() {
  [ -f "$cmyk_profile" ] && [ -f "$srgb_profile" ] || {
    echo "corpus-cmyk needs Ghostscript's profiles (apt-get install libgs-common)" >&2; exit 1; }
  local photo name n=0
  rm -rf corpus-cmyk.tmp corpus-cmyk-plain.tmp corpus-cmyk-unprofiled.tmp
  mkdir -p corpus-cmyk.tmp corpus-cmyk-plain.tmp corpus-cmyk-unprofiled.tmp
  while IFS= read -r -d '' photo; do
    [ "$n" -lt 12 ] || break
    name=$(basename "${photo%.*}")
    convert "$photo" -strip -resize '3000x2000!' -quality 90 "corpus-cmyk-plain.tmp/$name.jpg"
    convert "$photo" -strip -resize '3000x2000!' -profile "$srgb_profile" -profile "$cmyk_profile" \
      -quality 90 "corpus-cmyk.tmp/$name.jpg"
    convert "$photo" -strip -resize '3000x2000!' -profile "$srgb_profile" -profile "$cmyk_profile" \
      +profile '*' -quality 90 "corpus-cmyk-unprofiled.tmp/$name.jpg"
    n=$((n + 1))
  done < <(find corpus-photos/ -maxdepth 1 -type f ! -name '.*' ! -name '*-copy*' -print0 | sort -z)
  rm -rf corpus-cmyk corpus-cmyk-plain corpus-cmyk-unprofiled
  mv corpus-cmyk-plain.tmp corpus-cmyk-plain
  mv corpus-cmyk-unprofiled.tmp corpus-cmyk-unprofiled
  mv corpus-cmyk.tmp corpus-cmyk
  touch corpus-cmyk-plain/.complete corpus-cmyk-unprofiled/.complete corpus-cmyk/.complete
  echo "corpus-cmyk, corpus-cmyk-plain, corpus-cmyk-unprofiled: $n files each"
}
# The HEIC and CMYK sets need no download once the photographs are there.
if [ -f corpus-photos/.complete ] && [ ! -f corpus-heic/.complete ]; then make_heic; fi
cmyk_complete() { [ -f corpus-cmyk/.complete ] && [ -f corpus-cmyk-plain/.complete ] && [ -f corpus-cmyk-unprofiled/.complete ]; }
if [ -f corpus-photos/.complete ] && ! cmyk_complete; then make_cmyk; fi

all_complete=1
for stamp in "corpus/.complete-$wanted" corpus-photos/.complete corpus-artwork/.complete corpus-mix/.complete \
             corpus-heic/.complete; do
  [ -f "$stamp" ] || all_complete=0
done
cmyk_complete || all_complete=0
if [ "$all_complete" = 1 ]; then
  for set in corpus corpus-photos corpus-artwork corpus-mix corpus-heic corpus-cmyk corpus-cmyk-plain \
             corpus-cmyk-unprofiled; do
    echo "$set: $(find "$set/" -type f ! -name '.*' | wc -l) files in bench/$set (already built)"
  done
  exit 0
fi
command -v identify >/dev/null && command -v dpkg-deb >/dev/null || {
  echo "make-corpus.sh needs identify (imagemagick) and dpkg-deb" >&2; exit 1; }


work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# apt-get download writes into the current folder; as root it warns that _apt cannot reach it.
(cd "$work" && apt-get download -qq "${packages[@]}" 2>&1 | grep -v '^W: Download is performed unsandboxed' || true)
for package in "${packages[@]}"; do
  deb=$(ls "$work/${package}"_*.deb 2>/dev/null | head -n1)
  [ -n "$deb" ] || { echo "could not download $package (apt-get update first?)" >&2; exit 1; }
  dpkg-deb -x "$deb" "$work/tree"
done
readonly tree=$work/tree/usr/share

# Every picture of the packages as "pixels|width|height|path|name", in a fixed order. Names are
# unique: the converters name their outputs after them.
catalogue=$work/catalogue
while IFS= read -r -d '' file; do
  read -r width height < <(identify -ping -format '%w %h\n' "$file[0]" 2>/dev/null | head -n1) || continue
  ext=${file##*.}
  ext=${ext,,}
  case $file in
    "$tree"/wallpapers/*)
      rel=${file#"$tree"/wallpapers/}
      variant=$(basename "$(dirname "$rel")")   # images or images_dark
      name="${rel%%/*}${variant#images}-${width}x${height}" ;;
    *)
      name=$(basename "${file%.*}") ;;
  esac
  echo "$((width * height))|$width|$height|$file|$name.$ext"
done < <(find "$tree/wallpapers" "$tree/backgrounds/mate" -type f \
           \( -iname '*.jpg' -o -iname '*.jpeg' -o -iname '*.png' \) -print0 2>/dev/null | sort -z) \
  | awk -F'|' '!seen[$5]++' >"$catalogue"

# pick MIN_PIXELS MAX_PIXELS EXTENSION-PATTERN [PATH-PATTERN]: matching catalogue lines.
pick() {
  awk -F'|' -v lo="$1" -v hi="$2" -v ext="$3" -v path="${4:-.}" \
    '$1 >= lo && $1 <= hi && tolower($5) ~ ext && $4 ~ path' "$catalogue"
}

# fill SET COUNT ROUNDS < lines: copies the pictures into bench/SET; COUNT 0 takes every line
# ROUNDS times, otherwise lines are taken again until COUNT files are there.
fill() {
  local set=$1 count=$2 rounds=$3
  mapfile -t lines
  [ ${#lines[@]} -gt 0 ] || { echo "no pictures for $set" >&2; exit 1; }
  rm -rf "$set.tmp"
  mkdir -p "$set.tmp"
  local n=0 round=1
  while :; do
    for line in "${lines[@]}"; do
      if [ "$count" -gt 0 ]; then [ "$n" -lt "$count" ] || break 2; fi
      IFS='|' read -r _ _ _ source target <<<"$line"
      [ "$round" -eq 1 ] || target="${target%.*}-copy$round.${target##*.}"
      cp "$source" "$set.tmp/$target"
      n=$((n + 1))
    done
    round=$((round + 1))
    if [ "$count" -eq 0 ] && [ "$round" -gt "$rounds" ]; then break; fi
  done
  rm -rf "$set"
  mv "$set.tmp" "$set"
  echo "$set: $n files in bench/$set"
}

[ -f "corpus/.complete-$wanted" ] || {
  pick 2000000 15000000 '\.(jpe?g|png)$' '/wallpapers/' | fill corpus "$wanted" 0
  touch "corpus/.complete-$wanted"
}
[ -f corpus-photos/.complete ] || {
  pick 1500000 5000000 '\.jpe?g$' | fill corpus-photos 0 2
  touch corpus-photos/.complete
}
[ -f corpus-artwork/.complete ] || {
  pick 1000000 3000000 '\.png$' '/backgrounds/mate/' | fill corpus-artwork 0 1
  touch corpus-artwork/.complete
}
[ -f corpus-mix/.complete ] || {
  { pick 1500000 5000000 '\.jpe?g$'
    pick 1000000 3000000 '\.png$' '/backgrounds/mate/'
    pick 14000000 20000000 '\.jpe?g$'; } | fill corpus-mix 0 1
  touch corpus-mix/.complete
}
[ -f corpus-heic/.complete ] || make_heic
cmyk_complete || make_cmyk
