#pragma once
// What the WebP, AVIF and PNG writers take from a picture: its pixels as 8-bit sRGB samples
// (with alpha when it has any) and the metadata these formats carry.

#include <Magick++.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/pipeline/kept_metadata.h"

namespace kolvane {

struct OutputSamples {
  Magick::Image image;  // the caller's image, or its sRGB conversion: the metadata's views point into it
  std::size_t width = 0;
  std::size_t height = 0;
  bool alpha = false;                   // four samples a pixel (RGBA), else three (RGB)
  std::vector<unsigned char> samples;  // rows top to bottom, no padding

  int Channels() const { return alpha ? 4 : 3; }
  std::size_t RowBytes() const { return width * static_cast<std::size_t>(Channels()); }
  const unsigned char* Row(std::size_t y) const { return samples.data() + y * RowBytes(); }
};

// The picture's first frame as sRGB samples: CMYK and other colour models are converted, grey is
// written as RGB. `what` names the format in the errors. Throws std::runtime_error for an empty
// picture, one larger than `maxSide` pixels on a side, or pixels the image library cannot give.
OutputSamples ExportOutputSamples(const Magick::Image& image, std::size_t maxSide, std::string_view what);

// The metadata a WebP, AVIF or PNG file carries of what KeptMetadata keeps: the EXIF block as a
// TIFF structure (without the "Exif\0\0" header a JPEG marker adds), the XMP packet, and the ICC
// profile when it describes RGB. Empty views for what is not kept. Views into `samples.image` and
// into `kept`.
struct CarriedMetadata {
  std::string_view exif;
  std::string_view xmp;
  std::string_view icc;
  const char* comment = nullptr;
};
CarriedMetadata CarriedMetadataOf(const KeptMetadata& kept);

}  // namespace kolvane
