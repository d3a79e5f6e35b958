#pragma once
// HEIC and AVIF files decoded by libheif directly: to 8 bits a sample where the picture has 8 (more
// only where it has more), reduced row by row as the image library's plain scale (ScaleImage)
// would reduce it, so that no full-size picture at the library's 16 bits a sample is made when a
// smaller one is wanted. The picture stands as libheif turns it by default (its rotation, mirror
// and crop applied); its colour profile and EXIF block are carried as the library's reader carries
// them.

#include <Magick++.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/decode/geometry.h"
#include "engine/decode/reduced_picture.h"

namespace kolvane {

// Whether `bytes` begin as a HEIF file (HEIC, AVIF) that libheif can decode.
bool IsHeif(std::string_view bytes);

// What a HEIF file's primary picture is made of, from its boxes alone.
struct HeifLayout {
  Size size;  // as it stands, its transformations applied
  bool alpha = false;
  unsigned bitsPerSample = 8;
};

// Nullopt when the boxes cannot be read (not a HEIF file, damaged, or the bytes stop before the
// picture's description).
std::optional<HeifLayout> ReadHeifLayout(std::string_view bytes);

// The bytes libheif holds at once while it decodes a picture of `layout`: its planes as decoded
// (luma and chroma, alpha) beside the red, green and blue planes it converts them to.
std::size_t HeifDecodeBytes(const HeifLayout& layout);

// Whether a preview or a thumbnail may be drawn from a smaller picture the file carries for that
// purpose. A run, and the forecast of what it writes, always decode the primary picture.
enum class EmbeddedThumbnails { Ignored, UsedWhenLargeEnough };

// Given the primary picture's size, the size it is scaled down to next, or nullopt.
using HeifTarget = std::function<std::optional<Size>(Size fullSize)>;

struct HeifDecoded {
  Size fullSize;               // the primary picture's size
  bool fromThumbnail = false;  // drawn from the file's thumbnail picture
  std::string damage;          // what the decoder warned of, empty for a sound file
};

// Decodes the primary picture of `bytes` (or, when allowed and at least as large as the target on
// both sides, its smallest such thumbnail) into `into`, reduced to the target when there is one.
// Abandoned when `keepGoing` says stop. A file libheif cannot read throws std::runtime_error
// saying why.
ReducedRead DecodeHeif(std::string_view bytes, const HeifTarget& target, EmbeddedThumbnails thumbnails,
                       Magick::Image& into, HeifDecoded& decoded, const KeepGoing& keepGoing = {});

}  // namespace kolvane
