#pragma once
// The orientation tag of an EXIF block, as the image library keeps the block: the TIFF structure,
// with or without the "Exif\0\0" header of a JPEG's APP1 marker.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kolvane {

// The camera's orientation values (1 upright, 2..8 mirrored and turned), as EXIF stores them.
inline constexpr std::uint16_t kExifUpright = 1;

// The block with the orientation of its first directory (the main picture's) set to `value`,
// every other byte as it was. Nullopt when the block has no such tag, or is too broken to say.
std::optional<std::string> WithExifOrientation(std::string_view exif, std::uint16_t value);

}  // namespace kolvane
