#!/usr/bin/env bash
# Builds the Debian package from build/ and checks it: lintian finds no error (its warnings are
# shown; it also runs man over the man pages), the programs extracted from it run, the desktop
# entry and the metainfo pass their validators and the shell completions parse. Needs the tools
# that `KOLVANE_PACKAGE_DEPS=1 scripts/install-deps.sh` installs; CI runs it after ./test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh
rm -rf build/package
(cd build && cpack -G DEB -B package >/dev/null)
deb=$(echo build/package/kolvane_*.deb)
echo "package: $deb ($(du -k "$deb" | cut -f1) KB, installed $(dpkg-deb --field "$deb" Installed-Size) KB)"
echo "depends: $(dpkg-deb --field "$deb" Depends)"

lintian --allow-root --fail-on error --info "$deb"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
usr=$root/usr
for program in "$usr"/bin/*; do
  file "$program" | grep -q ', stripped' || { echo "not stripped: $program" >&2; exit 1; }
  "$program" --version
done
# The extracted command converts a picture.
convert -size 64x48 gradient:red-blue "$root/picture.png"
HOME=$root "$usr/bin/kolvane-convert" --reset -q -o "$root/out" "$root/picture.png"
[ -s "$root/out/picture.jpg" ] || { echo "the extracted kolvane-convert wrote nothing" >&2; exit 1; }

# The window's translations, which it loads from beside its bin folder.
for qm in translations/kolvane_*.ts; do
  qm=$(basename "$qm" .ts).qm
  [ -s "$usr/share/kolvane/translations/$qm" ] || { echo "the package lacks the translation $qm" >&2; exit 1; }
done
desktop-file-validate "$usr"/share/applications/*.desktop
appstreamcli validate --no-net "$usr"/share/metainfo/*.metainfo.xml
bash -n "$usr/share/bash-completion/completions/kolvane-convert"
zsh -n "$usr/share/zsh/vendor-completions/_kolvane-convert"
fish --no-execute "$usr/share/fish/vendor_completions.d/kolvane-convert.fish"
echo "package checks passed: $(basename "$deb")"
