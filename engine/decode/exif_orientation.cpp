/*
 * Sets the main picture's orientation by way of EditedExif.
 */
#include "engine/decode/exif_orientation.h"

#include "engine/decode/exif_block.h"

namespace kolvane {

std::optional<std::string> WithExifOrientation(std::string_view exif, std::uint16_t value) {
  // Nullopt unless the tag is already there as a single SHORT.
  if (!ExifOrientationOf(exif)) return std::nullopt;
  ExifEdit edit;
  edit.orientation = value;
  return EditedExif(exif, edit);
}

}  // namespace kolvane
