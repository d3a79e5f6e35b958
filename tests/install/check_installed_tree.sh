#!/usr/bin/env bash
# Installs the build into a temporary root, as a package or `cmake --install` would, and checks what
# lands there: the programs, the desktop entry and metainfo under one reverse-DNS id, the icons,
# the man pages and completions in step with the programs' --help, and a desktop entry that claims
# exactly the formats the installed kolvane-convert reads.
#   tests/install/check_installed_tree.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
mkdir -p "$HOME"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

root=$work/root
if ! DESTDIR=$root cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1; then
  cat "$work/install.log"
  fail "cmake --install failed"
  exit 1
fi
usr=$root/usr
convert_program=$usr/bin/kolvane-convert

# ---- One id for the desktop entry, the metainfo and the icon ------------------------------------
entries=("$usr"/share/applications/*.desktop)
[ ${#entries[@]} -eq 1 ] || fail "expected one desktop entry, found: ${entries[*]}"
entry=${entries[0]}
id=$(basename "$entry" .desktop)
[[ $id =~ ^[a-z][a-z0-9]*(\.[a-z][a-z0-9]*)+\.[A-Za-z][A-Za-z0-9]*$ ]] || fail "desktop entry id \"$id\" is not reverse-DNS"
key() { sed -n "s/^$1=//p" "$entry"; }
metainfo=$usr/share/metainfo/$id.metainfo.xml

required=(
  bin/kolvane bin/kolvane-convert libexec/kolvane/kolvane-convert
  "share/metainfo/$id.metainfo.xml"
  "share/icons/hicolor/scalable/apps/$(key Icon).svg"
  share/man/man1/kolvane.1.gz share/man/man1/kolvane-convert.1.gz
  share/bash-completion/completions/kolvane-convert
  share/zsh/vendor-completions/_kolvane-convert
  share/fish/vendor_completions.d/kolvane-convert.fish
  share/doc/kolvane/copyright share/doc/kolvane/changelog.gz
  share/kolvane/translations/kolvane_de.qm
)
for size in 16 24 32 48 64 128 256; do
  required+=("share/icons/hicolor/${size}x$size/apps/$(key Icon).png")
done
for file in "${required[@]}"; do
  [ -s "$usr/$file" ] || fail "missing: /usr/$file"
done
[ -x "$convert_program" ] || { fail "kolvane-convert is not installed"; exit 1; }

[ "$(key Icon)" = "$id" ] || fail "Icon=$(key Icon), not the id $id"
[ "$(key StartupNotify)" = true ] || fail "StartupNotify is not true"
[[ ";$(key Categories)" == *";2DGraphics;"* ]] || fail "Categories lack 2DGraphics: $(key Categories)"
grep -q "<id>$id</id>" "$metainfo" || fail "the metainfo's id is not $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "the metainfo does not launch $id.desktop"
version=$("$convert_program" --version | awk '{print $2}')
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version"
changelog=$(gzip -dc "$usr/share/doc/kolvane/changelog.gz")
[[ ${changelog%%$'\n'*} == *"($version)"* ]] || fail "the changelog's newest entry is not $version"
for binary in kolvane kolvane-convert; do
  grep -q "<binary>$binary</binary>" "$metainfo" || fail "the metainfo does not provide $binary"
done

# ---- The claimed formats are those the installed program reads ----------------------------------
# The desktop's own names of types: aliases, and the extensions each type's files have.
declare -A canonical_of extensions_of type_of
while read -r alias type; do canonical_of[$alias]=$type; done </usr/share/mime/aliases
while IFS=: read -r _ type glob _; do
  [[ $glob =~ ^\*\.([A-Za-z0-9]+)$ ]] || continue
  ext=${BASH_REMATCH[1],,}
  extensions_of[$type]+=" $ext"
  [ -n "${type_of[$ext]:-}" ] || type_of[$ext]=$type
done </usr/share/mime/globs2
canonical() { printf '%s' "${canonical_of[$1]:-$1}"; }
# Every supported extension, from the list the file list and the folder scopes match against.
mapfile -t supported < <(sed -n '/SupportedExtensions =/,/";$/p' "$source/engine/decode/supported_images.h" |
  grep -o '\.[a-z0-9]*;' | tr -d '.;')
[ ${#supported[@]} -gt 0 ] || fail "no supported extensions found"

# "read", "unread", or "unmade" when the image tools here cannot write such a file to try. Each
# picture has a name of its own, so that each read leaves an output of its own.
declare -A outcome
mkdir -p "$work/pictures" "$work/out"
# The image tools here write no camera RAW: a RAW extension gets the RAW reader's DNG seed, which
# LibRaw tells by its content whatever the name.
raw_seed=$source/fuzz/corpus/raw_load/bayer-64x48.dng
for ext in "${supported[@]}"; do
  case $ext in
    cr2 | cr3 | nef | arw | dng | orf | rw2 | raf | pef) cp "$raw_seed" "$work/pictures/picture-$ext.$ext" ;;
    *) MAGICK_THREAD_LIMIT=1 convert -size 8x8 gradient:red-blue "$work/pictures/picture-$ext.$ext" 2>/dev/null & ;;
  esac
done
wait
made=()
for ext in "${supported[@]}"; do
  if [ -s "$work/pictures/picture-$ext.$ext" ]; then made+=("$work/pictures/picture-$ext.$ext"); fi
done
"$convert_program" --reset -q --overwrite yes -o "$work/out" "${made[@]}" >/dev/null 2>&1
for ext in "${supported[@]}"; do
  if [ ! -s "$work/pictures/picture-$ext.$ext" ]; then
    outcome[$ext]=unmade
  elif [ -s "$work/out/picture-$ext.jpg" ]; then
    outcome[$ext]=read
  else
    outcome[$ext]=unread
  fi
done
is_supported() { [[ " ${supported[*]} " == *" $1 "* ]]; }

declare -A claimed
IFS=';' read -r -a claims <<<"$(key MimeType)"
for type in "${claims[@]}"; do
  claimed[$(canonical "$type")]=1
  read_one=no named=()
  for ext in ${extensions_of[$(canonical "$type")]:-}; do
    is_supported "$ext" || continue
    named+=("$ext")
    [ "${outcome[$ext]}" = read ] && read_one=yes
  done
  if [ ${#named[@]} -eq 0 ]; then
    fail "MimeType claims $type, which no supported extension names"
  elif [ $read_one = no ]; then
    fail "MimeType claims $type, but no file of it (.${named[*]}) was read"
  fi
done
for ext in "${supported[@]}"; do
  [ "${outcome[$ext]}" = read ] || continue
  type=${type_of[$ext]:-}
  [ -n "$type" ] || continue
  [ -n "${claimed[$(canonical "$type")]:-}" ] || fail ".$ext files are read, but MimeType does not claim $type"
done

# ---- Man pages and completions know every option of --help --------------------------------------
mapfile -t options < <("$convert_program" --help | grep -oE '^ {2}(-[[:alnum:]], )?--[[:alnum:]][[:alnum:]-]*|^ {6}--[[:alnum:]][[:alnum:]-]*' |
  grep -oE -- '--[[:alnum:]-]+$')
[ ${#options[@]} -gt 10 ] || fail "too few options read from kolvane-convert --help: ${options[*]}"
page=$(gzip -dc "$usr/share/man/man1/kolvane-convert.1.gz")
page=${page//\\-/-}
completions=(zsh/vendor-completions/_kolvane-convert fish/vendor_completions.d/kolvane-convert.fish)
declare -A completion_text
for completion in "${completions[@]}"; do completion_text[$completion]=$(<"$usr/share/$completion"); done
for option in "${options[@]}"; do
  [[ $page == *"$option"* ]] || fail "man page kolvane-convert(1) lacks $option"
  for completion in "${completions[@]}"; do
    [[ ${completion_text[$completion]} =~ (--|-l\ )${option#--}([^[:alnum:]-]|$) ]] || fail "$completion lacks $option"
  done
done
window_page=$(gzip -dc "$usr/share/man/man1/kolvane.1.gz")
[[ ${window_page//\\-/-} == *--version* ]] || fail "man page kolvane(1) lacks --version"

# What bash offers, in a folder holding "folder/" and "file.atg", for the words typed so far (the
# last one empty after a blank).
bash_completion=$usr/share/bash-completion/completions/kolvane-convert
mkdir -p "$work/words/folder"
touch "$work/words/file.atg"
bash_offers() {
  (cd "$work/words" && bash -c 'source "$1"; read -r -a COMP_WORDS <<<"$2"; [[ $2 == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _kolvane_convert; printf "%s\n" "${COMPREPLY[@]}"' _ "$bash_completion" "$1")
}
missing=$(bash -c 'source "$1"; shift; for option; do COMP_WORDS=(kolvane-convert "$option") COMP_CWORD=1
    _kolvane_convert; printf "%s\n" "${COMPREPLY[@]}" | grep -qxF -- "$option" || echo "$option"; done' \
  _ "$bash_completion" "${options[@]}")
[ -z "$missing" ] || fail "bash does not complete" $missing
# The words typed, then what must (+) or must not (-) be among the answers.
bash_cases=(
  "kolvane-convert --outp|+--output"
  "kolvane-convert -o |+folder|-file.atg"
  "kolvane-convert --output fo|+folder"
  "kolvane-convert -s f|+file.atg|+folder"
  "kolvane-convert --quality |-file.atg"
  "kolvane-convert fi|+file.atg"
)
for case in "${bash_cases[@]}"; do
  IFS='|' read -r -a parts <<<"$case"
  answers=$(bash_offers "${parts[0]}")
  for expectation in "${parts[@]:1}"; do
    word=${expectation:1}
    if [ "${expectation:0:1}" = + ]; then
      grep -qxF -- "$word" <<<"$answers" || fail "bash, \"${parts[0]}\": $word not offered (offered: $answers)"
    else
      grep -qxF -- "$word" <<<"$answers" && fail "bash, \"${parts[0]}\": $word offered"
    fi
  done
done

# ---- The freedesktop tools' own checks, where they are installed ---------------------------------
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$entry" || fail "desktop-file-validate"
fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$metainfo" >"$work/appstream.log" 2>&1 || { cat "$work/appstream.log"; fail "appstreamcli validate"; }
fi
if command -v zsh >/dev/null; then zsh -n "$usr/share/zsh/vendor-completions/_kolvane-convert" || fail "zsh -n"; fi
if command -v fish >/dev/null; then
  fish --no-execute "$usr/share/fish/vendor_completions.d/kolvane-convert.fish" || fail "fish --no-execute"
fi

if [ $failures -gt 0 ]; then
  echo "$failures failures in the installed tree"
  exit 1
fi
echo "installed tree as expected: $id, ${#claims[@]} formats claimed, ${#options[@]} options"
