#!/usr/bin/env bash
# Makes the seed corpus of the fuzz targets (fuzz/corpus/): a few tiny files of each kind the
# readers meet. The files are checked in; run this again only to change them (needs ImageMagick).
set -euo pipefail
cd "$(dirname "$0")/.."
settings=fuzz/corpus/settings_file
images=fuzz/corpus/load_convert
mkdir -p "$settings" "$images"

printf '[Resize]\r\nEnableResize=1\r\nEnableWidth=1\r\nWidth=640\r\nEnableHeight=0\r\nHeight=480\r\nDoNothing=1\r\nDoCrop=0\r\nDoStretch=0\r\n[Border]\r\nEnableBorder=1\r\nWidth=4\r\nColorR=255\r\nColorG=0\r\nColorB=0\r\n3D=1\r\n[Image]\r\nHue=100\r\nSaturation=120\r\nLightness=90\r\n[Rotate]\r\nRotate=1\r\n[File Names]\r\nPrefix=web_\r\nName=1\r\nSuffix=" x "\r\nFolder=/tmp/out\r\nExploreFiles=0\r\n[JPEG]\r\nCompress=85\r\nSmooth=10\r\nEnableProgress=1\r\n' >"$settings/full.atg"
printf '; comment\n[resize]\nenableresize = 2\nwidth=-5\n[RESIZE]\nHeight=2147483647\n[File Names]\nPrefix="  quoted  "\nSuffix=a\rb\n[JPEG]\nCompress=Default\n' >"$settings/odd-case-and-quotes.atg"
printf '\xEF\xBB\xBF[Resize]\nEnableResize=0\n[Border\nWidth=0x10\nnot a key line\n=empty name\n[a]\nb=\n' >"$settings/bom-and-broken-lines.atg"

# Pictures of 6 x 5 pixels with a few colours, so each coder has something real to decode.
picture=(-size 6x5 xc:red -fill blue -draw 'point 1,1' -fill '#00ff0080' -draw 'point 4,3')
for format in png gif bmp tiff tga sgi pcx psd pict; do
  convert "${picture[@]}" -strip "$format:$images/tiny.$format"
done
convert "${picture[@]}" -strip -quality 80 "jpg:$images/tiny.jpg"
convert "${picture[@]}" -strip -interlace JPEG "jpg:$images/progressive.jpg"
convert "${picture[@]}" -strip -colorspace CMYK "jpg:$images/cmyk.jpg"
convert "${picture[@]}" -strip -colorspace Gray "png:$images/grey.png"
convert -size 4x4 xc:white -strip -depth 16 "png:$images/sixteen-bit.png"
# For the PNG reader that reduces while it decodes: alpha at 16 bits with text after the picture
# data, and a 2-bit grey with a transparent grey level.
convert -size 9x7 gradient:'#ff000080'-'#0000ff' -depth 16 "png:$images/rgba16-text-after-picture.png"
convert -size 9x7 gradient:white-black -colorspace Gray -depth 2 -transparent black -strip \
  "png:$images/grey-two-bit-transparent.png"
# For the JPEG reader that reduces while it decodes (cjpeg comes with libjpeg-turbo-progs): a grey
# picture with a restart marker after every row of blocks, RGB samples coded arithmetically, and
# progressive 4:2:2 with restarts; 17 x 13, so that blocks are cut at both edges.
blocks=(-size 17x13 gradient:'#ff8000'-'#0040ff' -fill white -draw 'line 0,0 16,12')
convert "${blocks[@]}" -colorspace Gray pgm:- | cjpeg -grayscale -restart 1B >"$images/grey-restarts.jpg"
convert "${blocks[@]}" ppm:- | cjpeg -rgb -arithmetic >"$images/rgb-arithmetic.jpg"
convert "${blocks[@]}" ppm:- | cjpeg -progressive -sample 2x1 -restart 1 >"$images/progressive-422-restarts.jpg"
convert -delay 10 -size 3x3 xc:red -size 3x3 xc:blue -loop 0 -strip "gif:$images/two-frames.gif"
# A JPEG stored sideways: an EXIF block (big-endian) with orientation 6 before the picture, so
# that the turn upright and the rewriting of the orientation tag meet what the fuzzer makes of it.
{ printf '\xFF\xD8\xFF\xE1\x00\x22Exif\0\0MM\0*\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01\0\x06\0\0\0\0\0\0'
  tail -c +3 "$images/tiny.jpg"; } >"$images/exif-orientation-6.jpg"
# A JPEG as a camera writes it, stored sideways: EXIF with the size in pixels and a thumbnail
# directory (little-endian), and XMP that repeats the orientation, for the rewriting of both.
{ printf '\xFF\xD8\xFF\xE1\x00zExif\0\0II*\0\x08\0\0\0\x02\0\x12\x01\x03\0\x01\0\0\0\x06\0\0\0i\x87\x04\0\x01\0\0\0&\0\0\0D\0\0\0'
  printf '\x02\0\x02\xA0\x03\0\x01\0\0\0\x06\0\0\0\x03\xA0\x03\0\x01\0\0\0\x05\0\0\0\0\0\0\0'
  printf '\x03\0\x03\x01\x03\0\x01\0\0\0\x06\0\0\0\x01\x02\x04\0\x01\0\0\0n\0\0\0\x02\x02\x04\0\x01\0\0\0\x04\0\0\0\0\0\0\0\xFF\xD8\xFF\xD9'
  printf '\xFF\xE1\x01Vhttp://ns.adobe.com/xap/1.0/\0<x:xmpmeta xmlns:x="adobe:ns:meta/"><rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">'
  printf '<rdf:Description xmlns:tiff="http://ns.adobe.com/tiff/1.0/" xmlns:exif="http://ns.adobe.com/exif/1.0/" tiff:Orientation="6">'
  printf '<exif:PixelXDimension>6</exif:PixelXDimension></rdf:Description></rdf:RDF></x:xmpmeta>'
  tail -c +3 "$images/tiny.jpg"; } >"$images/camera-exif-thumbnail-xmp.jpg"
# WebP (one picture and an animation), HEIC, AVIF and JPEG 2000 (a JP2 file and a bare stream).
for format in webp heic avif jp2 j2k; do
  convert "${picture[@]}" -strip "$format:$images/tiny.$format"
done
convert -delay 10 -size 3x3 xc:red -size 3x3 xc:blue -loop 0 -strip "webp:$images/two-frames.webp"
# For libheif's reader: HEIC in colour and grey, a size that is odd on both sides, AVIF, and a
# HEIC cut short in its picture data.
heif=fuzz/corpus/heif
mkdir -p "$heif"
convert "${picture[@]}" -strip "heic:$heif/tiny.heic"
convert -size 33x21 gradient:'#ff8000'-'#0040ff' -strip -quality 60 "heic:$heif/odd-size.heic"
convert -size 16x16 gradient:white-black -colorspace Gray -strip "heic:$heif/grey.heic"
convert "${picture[@]}" -strip "avif:$heif/tiny.avif"
head -c "$(( $(stat -c %s "$heif/odd-size.heic") - 40 ))" "$heif/odd-size.heic" >"$heif/cut-in-its-picture.heic"

# The camera RAW reader's seeds: hand-made DNGs (fuzz/tiny_dng.h), whole, turned and cut short.
cmake --build build --target kolvane-make-raw-seeds >/dev/null
build/fuzz/kolvane-make-raw-seeds fuzz/corpus/raw_load
