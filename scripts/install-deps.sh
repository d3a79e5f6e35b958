#!/usr/bin/env bash
# Installs the Debian packages that building, testing and benchmarking Kolvane need.
# Installs only what is missing; safe to run unattended as root on a fresh Debian 12 machine.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config help2man
  libmagick++-6.q16-dev libjpeg62-turbo-dev liblcms2-dev
  libgtest-dev libgmock-dev zlib1g-dev libpng-dev nettle-dev
  imagemagick libjpeg-turbo-progs
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev libxcb1-dev fonts-dejavu-core
  # Qt's translation tools: lupdate (scripts/update-translations.sh) and lrelease, which builds
  # the window's translations (translations/*.ts) into the .qm files it loads.
  qt6-tools-dev
  qt6-l10n-tools
  # The image library's WebP, HEIF/AVIF and JPEG 2000 coders (webp.so, heic.so, jp2.so of
  # libmagickcore-6.q16-6) and the decoders behind them: libheif1 brings libde265 (HEIC) and
  # dav1d and aom (AVIF). Named here so that a thinner install of the library still reads them.
  libwebp7 libwebpdemux2 libheif1 libde265-0 libdav1d6 libaom3 libopenjp2-7
  # The WebP writer (engine/pipeline/webp_writer.cpp): libwebp's encoder and its container muxer.
  libwebp-dev
  # libheif: its encoder API over aom writes AVIF (engine/pipeline/avif_writer.cpp); its decoder
  # reads HEIC and AVIF directly (engine/decode/heif_reader).
  libheif-dev
  # LibRaw, the thread-safe library (libraw_r): camera RAW files in engine/decode/raw_reader.
  libraw-dev
  # GNU parallel: the scale-out recipe of contrib/scale-out, which a test runs with local hosts.
  parallel
  # A PNG's picture data inflated at once (engine/decode/png_reduced_reader).
  libdeflate-dev
  # Ghostscript's CMYK press profile: the colour management tests turn pictures through it, and
  # bench/make-corpus.sh separates the CMYK sets with it.
  libgs-common
)
# Benchmark tools are only needed by bench/.
if [ "${KOLVANE_BENCH_DEPS:-0}" = 1 ]; then
  packages+=(libvips-tools time xz-utils)
  # bench/format-bench.sh sets the writers against cwebp and heif-enc.
  packages+=(webp libheif-examples)
fi
# The Debian package's build and checks (scripts/check-package.sh; CI sets KOLVANE_PACKAGE_DEPS=1):
# dpkg-shlibdeps, lintian, the freedesktop validators, the shells whose completions
# are checked.
if [ "${KOLVANE_PACKAGE_DEPS:-0}" = 1 ]; then
  packages+=(dpkg-dev file lintian desktop-file-utils appstream zsh fish)
fi
# clang with its sanitizer and libFuzzer runtimes: only the sanitizer build and fuzzing need it
# (scripts/sanitize.sh, scripts/fuzz.sh; CI sets KOLVANE_SANITIZE_DEPS=1).
if [ "${KOLVANE_SANITIZE_DEPS:-0}" = 1 ]; then
  packages+=(clang-14 libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null; then SUDO=sudo; else
    echo "Missing packages: ${missing[*]}; run this script as root." >&2; exit 1
  fi
else
  SUDO=
fi
echo "Installing: ${missing[*]}"
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -q
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
