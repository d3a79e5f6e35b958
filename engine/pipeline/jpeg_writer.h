#pragma once
// The JPEG encoder, over libjpeg's API. It writes what the image library's own JPEG writer would
// write for the same image, but takes every parameter of JpegParameters (the library's writer
// cannot take the smoothing factor).

#include <Magick++.h>

#include <functional>
#include <string>

#include "settings/jpeg_parameters.h"

namespace kolvane {

// Encodes `image` (its first frame) as a sequential, Huffman-coded JPEG file with baseline
// quantisation tables and returns the file's bytes. Quality is parameters.Compress held to 1..100,
// smoothing parameters.Smooth held to 0..100; optimal Huffman tables only when
// parameters.OptimizeHuffman is on.
//
// Everything else follows the image library's writer: an image whose pixels are all grey becomes
// one component; CMYK is stored as Adobe YCCK (inverted, Adobe marker); other colour spaces are
// converted to sRGB and stored as YCbCr. Chroma is sampled 2x2 below quality 90 and 1x1 from 90,
// unless the image carries sampling factors (its "sampling-factor" option, the "jpeg:sampling-factor"
// define, or those recorded when it was read from a JPEG file). The JFIF density comes from the
// image's resolution and units (1:1 aspect ratio without one). The comment and the ICC, EXIF, XMP,
// IPTC/8BIM and "APPn" profiles that parameters.Metadata keeps (see KeptMetadata) are written as
// the library writes them. Opacity is ignored.
//
// Throws std::runtime_error for an empty image, one wider or taller than 65500 pixels, or any
// error libjpeg reports (with its message). libjpeg warnings are ignored.
std::string EncodeJpeg(const Magick::Image& image, const JpegParameters& parameters);

// A file encoded to keep within parameters.MaxBytes.
struct FittedJpeg {
  std::string bytes;
  int quality = 0;        // the quality it was encoded at (1..100)
  bool overLimit = false;  // not even the lowest quality fits: the smallest file encoded
};

// As EncodeJpeg, at the highest quality from 1 to the set one whose whole file (metadata
// included) has at most parameters.MaxBytes bytes; MaxBytes 0 is no limit (one encode, EncodeJpeg's
// bytes). The picture is encoded a few times, guided by the sizes of the encodes before, and the
// answer is exact: the next quality up (when not above the set one) was encoded and does not fit.
// Throws as EncodeJpeg does.
FittedJpeg EncodeJpegWithin(const Magick::Image& image, const JpegParameters& parameters);

// As EncodeJpegWithin, for a picture handed over whose pixels no other picture shares: each row of
// pixels is given back to the system once it has been read, so that the picture is not held whole
// beside libjpeg's buffers (with optimal Huffman tables, the coefficients of the whole picture).
// The same bytes as EncodeJpegWithin.
FittedJpeg EncodeHandedOverJpegWithin(Magick::Image picture, const JpegParameters& parameters);

// The same search for any encoder with a quality from 1 to 100: `atSetQuality` is the file
// encoded at `setQuality` (1..100), over `limit`; `encode` encodes at a given quality. Returns the
// file at the highest quality below the set one whose size is at most `limit`, or the one at
// quality 1 marked over the limit when none is.
FittedJpeg FitQualityWithin(std::size_t limit, int setQuality, std::string atSetQuality,
                            const std::function<std::string(int)>& encode);

}  // namespace kolvane
