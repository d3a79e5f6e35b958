#pragma once
// The JPEG encoder, over libjpeg's API. It writes what the image library's own JPEG writer would
// write for the same image, but takes every parameter of JpegParameters (the library's writer
// cannot take the smoothing factor).

#include <Magick++.h>

#include <string>

#include "settings/jpeg_parameters.h"

namespace kolvane {

// Encodes `image` (its first frame) as a baseline, Huffman-coded, sequential JPEG file and returns
// the file's bytes. Grey images become one component, CMYK stays CMYK with the Adobe marker;
// sampling, JFIF resolution and the comment, ICC, IPTC, EXIF and XMP data follow the image
// library's writer. Throws std::runtime_error when libjpeg reports an error.
std::string EncodeJpeg(const Magick::Image& image, const JpegParameters& parameters);

}  // namespace kolvane
