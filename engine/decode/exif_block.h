#pragma once
// Editing an EXIF block so that it describes the picture written with it. The block is the TIFF
// structure the image library keeps, with or without the "Exif\0\0" header of a JPEG's APP1
// marker. It is outside input: every read is bounds-checked, both byte orders are read, and a
// chain of directories that loops is followed no further than it can honestly run.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/decode/geometry.h"

namespace kolvane {

// What precedes the TIFF structure in a JPEG's APP1 marker.
inline constexpr std::string_view kExifHeader{"Exif\0\0", 6};

// The block without the APP1 header, as WebP, AVIF and PNG files carry it.
std::string_view ExifWithoutHeader(std::string_view exif);

// The block with the APP1 header, as a JPEG file carries it: HEIF, WebP and PNG files hold the bare
// TIFF structure, which a JPEG reader would not take for EXIF.
std::string ExifWithHeader(std::string_view exif);

struct ExifEdit {
  // The main picture's orientation, set where the block has the tag (a single SHORT); added to the
  // first directory too when `addOrientation` and the block has no orientation tag at all.
  std::optional<std::uint16_t> orientation;
  bool addOrientation = false;
  // The picture's size, set in the size tags the block has: the Exif directory's PixelXDimension
  // and PixelYDimension, the first directory's ImageWidth and ImageLength.
  std::optional<Size> pixelSize;
  // The thumbnail's directory (the second, and any after it) unlinked, and its bytes, the small
  // picture's included, cleared; what ends the block once that is done is cut off. Bytes that the
  // kept directories also use are left as they are.
  bool dropThumbnail = false;
  // The GPS directory (where the picture was taken) unlinked from the first directory, and its
  // bytes cleared, as the thumbnail's are. The other directories stay where they are.
  bool dropLocation = false;
};

// The block with the edits made, every other byte as it was. Nullopt when it is too broken to
// edit: no TIFF header, or a first directory that does not lie within the block.
std::optional<std::string> EditedExif(std::string_view exif, const ExifEdit& edit);

// The orientation of the block's main picture: nullopt when it has no such tag (a single SHORT)
// or is too broken to say.
std::optional<std::uint16_t> ExifOrientationOf(std::string_view exif);

// A block with the APP1 header that holds the orientation and nothing else, for a picture whose
// orientation the file recorded elsewhere (a TIFF's own tag).
std::string ExifWithOnlyOrientation(std::uint16_t orientation);

}  // namespace kolvane
