/*
 * Edits the EXIF and XMP profiles of the image in place so they match the pixels it now holds. The
 * size comes from the image's current columns and rows, so this is called after the last reshaping
 * step. Each edit works on a copy of the profile's bytes and writes it back only when the bytes
 * changed.
 */
#include "engine/pipeline/output_metadata.h"

#include <optional>
#include <string>
#include <string_view>

#include "engine/decode/exif_block.h"
#include "engine/decode/exif_orientation.h"
#include "engine/decode/upright_turn.h"
#include "engine/pipeline/xmp_packet.h"

namespace kolvane {

namespace {

constexpr const char* kExifProfile = "EXIF";
constexpr const char* kXmpProfile = "XMP";
constexpr std::string_view kXmpOrientation = "tiff:Orientation";
constexpr std::string_view kXmpWidths[] = {"exif:PixelXDimension", "tiff:ImageWidth"};
constexpr std::string_view kXmpHeights[] = {"exif:PixelYDimension", "tiff:ImageLength"};

std::string ProfileText(const Magick::Image& image, const char* name) {
  const Magick::Blob blob = image.profile(name);
  return {static_cast<const char*>(blob.data()), blob.length()};
}

void ReplaceProfile(Magick::Image& image, const char* name, const std::string& was, const std::string& now) {
  if (now != was) image.profile(name, Magick::Blob(now.data(), now.size()));
}

void DescribeInExif(Magick::Image& image, const WrittenPicture& written, Size size) {
  const Magick::OrientationType recorded = RecordedOrientation(image);
  // The recorded turn is kept only when the picture was not turned upright and the recorded value
  // needs a turn.
  const bool keepsTurn = !written.upright && NeedsTurn(recorded);
  const std::string exif = ProfileText(image, kExifProfile);
  // Without an EXIF block, one holding only the orientation is made when the turn is kept;
  // otherwise nothing is written.
  if (exif.empty()) {
    if (keepsTurn) ReplaceProfile(image, kExifProfile, exif, ExifWithOnlyOrientation(static_cast<std::uint16_t>(recorded)));
    return;
  }
  ExifEdit edit;
  edit.pixelSize = size;
  edit.dropThumbnail = written.reshaped;
  if (written.upright) edit.orientation = kExifUpright;
  // Kept as stored, the block says the turn the picture was read with: a HEIF file's own rotation
  // is applied as it is read, and the phone's EXIF copy of it must not turn it a second time.
  if (!written.upright && recorded != Magick::UndefinedOrientation) edit.orientation = static_cast<std::uint16_t>(recorded);
  if (keepsTurn) {
    edit.orientation = static_cast<std::uint16_t>(recorded);
    edit.addOrientation = true;
  }
  // When EditedExif gives no result, the block stays as it was read.
  if (const std::optional<std::string> edited = EditedExif(exif, edit)) ReplaceProfile(image, kExifProfile, exif, *edited);
}

void DescribeInXmp(Magick::Image& image, const WrittenPicture& written, Size size) {
  const std::string xmp = ProfileText(image, kXmpProfile);
  if (xmp.empty()) return;
  std::string edited = xmp;
  // Both names per side are given: an 800 by 600 picture sets exif:PixelXDimension and
  // tiff:ImageWidth to 800.
  for (std::string_view name : kXmpWidths) edited = WithXmpProperty(edited, name, std::to_string(size.width));
  for (std::string_view name : kXmpHeights) edited = WithXmpProperty(edited, name, std::to_string(size.height));
  // A picture kept as stored leaves the packet's orientation as it was.
  if (written.upright) edited = WithXmpProperty(edited, kXmpOrientation, std::to_string(kExifUpright));
  ReplaceProfile(image, kXmpProfile, xmp, edited);
}

}  // namespace

void DescribeWrittenPicture(Magick::Image& image, const WrittenPicture& written) {
  const Size size{static_cast<std::uint32_t>(image.columns()), static_cast<std::uint32_t>(image.rows())};
  DescribeInExif(image, written, size);
  DescribeInXmp(image, written, size);
}

}  // namespace kolvane
