#pragma once
// What each kind of output file is: its name, its extension and what it can carry.

#include <array>
#include <cstddef>
#include <string_view>

#include "settings/jpeg_parameters.h"

namespace kolvane {

struct OutputFormatTraits {
  OutputFormatIndex index;
  std::string_view name;       // as the command line and the help call it
  std::string_view label;      // as messages name it
  std::string_view extension;  // of the output files, with its dot
  bool hasQuality;             // lossy, at the Quality value (and lowered to meet a size limit)
  bool keepsMetadata;          // can carry EXIF, XMP and an ICC profile
  bool hasAlpha;               // keeps transparency; without it pixels are laid over the background
};

// In the order of OutputFormatIndex.
inline constexpr std::array<OutputFormatTraits, 4> kOutputFormats = {{
    {FormatJpeg, "jpeg", "JPEG", ".jpg", true, true, false},
    {FormatWebp, "webp", "WebP", ".webp", true, true, true},
    {FormatAvif, "avif", "AVIF", ".avif", true, true, true},
    {FormatPng, "png", "PNG", ".png", false, true, true},
}};

constexpr bool FormatsInIndexOrder() {
  for (std::size_t at = 0; at < kOutputFormats.size(); ++at)
    if (kOutputFormats[at].index != static_cast<int>(at)) return false;
  return true;
}
static_assert(FormatsInIndexOrder(), "kOutputFormats is looked up by OutputFormatIndex");

// The traits of a stored format number; a number outside the list is JPEG, as a file without
// the setting is.
constexpr const OutputFormatTraits& TraitsOfFormat(int format) {
  const bool listed = format >= 0 && format < static_cast<int>(kOutputFormats.size());
  return kOutputFormats[static_cast<std::size_t>(listed ? format : static_cast<int>(FormatJpeg))];
}

}  // namespace kolvane
