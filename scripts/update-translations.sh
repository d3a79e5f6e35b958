#!/usr/bin/env bash
# Brings the window's translations in step with the code and the dialog templates: makes
# translations/dialog_texts.cpp from res/dialogs/*.dlg (lupdate cannot read the templates), then
# lets lupdate add new texts to every translations/kolvane_<language>.ts as unfinished and drop the
# texts that are gone. Languages named as arguments ("fr", "pt_BR") get a new .ts file.
#   scripts/update-translations.sh [LANGUAGE]...
# Then translate the unfinished texts (with Qt Linguist, `linguist translations/kolvane_fr.ts`, or any
# editor) and build: the .qm files are made at build time.
set -euo pipefail
cd "$(dirname "$0")/.."
lupdate=$(command -v lupdate6 || true)
[ -n "$lupdate" ] || lupdate=/usr/lib/qt6/bin/lupdate
[ -x "$lupdate" ] || { echo "lupdate not found: run scripts/install-deps.sh" >&2; exit 1; }

cmake --build build --target kolvane-dialog-texts >/dev/null
build/kolvane-dialog-texts res/dialogs/*.dlg >translations/dialog_texts.cpp

ts_files=(translations/kolvane_*.ts)
[ -e "${ts_files[0]}" ] || ts_files=()
for language in "$@"; do
  [[ $language =~ ^[a-z]{2,3}(_[A-Z]{2})?$ ]] || { echo "not a language code: $language" >&2; exit 1; }
  ts=translations/kolvane_$language.ts
  [[ " ${ts_files[*]} " == *" $ts "* ]] || ts_files+=("$ts")
done
[ ${#ts_files[@]} -gt 0 ] || { echo "no translations yet: name a language, e.g. $0 de" >&2; exit 1; }

# Only the window's code: the command line and the core speak English.
"$lupdate" -silent -no-obsolete -locations none -source-language en -I . \
  app browser controls engine/ui platform/ui settings/ui translations/dialog_texts.cpp \
  -ts "${ts_files[@]}"
for ts in "${ts_files[@]}"; do
  echo "$ts: $(grep -c '<translation type="unfinished"' "$ts" || true) texts to translate"
done
