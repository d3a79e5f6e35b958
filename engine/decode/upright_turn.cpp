#include "engine/decode/upright_turn.h"

#include <cstring>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/decode/exif_orientation.h"

namespace kolvane {

namespace {

constexpr const char* kExifProfile = "EXIF";

bool TurnsSideways(Magick::OrientationType orientation) {
  switch (orientation) {
    case Magick::LeftTopOrientation:
    case Magick::RightTopOrientation:
    case Magick::RightBottomOrientation:
    case Magick::LeftBottomOrientation:
      return true;
    default:
      return false;
  }
}

// The library turns the pixels and sets its own orientation attribute, but leaves the EXIF block
// saying what the file said: a viewer would turn the written picture once more.
void MarkExifUpright(Magick::Image& image) {
  const Magick::Blob exif = image.profile(kExifProfile);
  if (exif.length() == 0) return;
  const std::optional<std::string> upright =
      WithExifOrientation({static_cast<const char*>(exif.data()), exif.length()}, kExifUpright);
  if (upright) image.profile(kExifProfile, Magick::Blob(upright->data(), upright->size()));
}

}  // namespace

Magick::OrientationType RecordedOrientation(const Magick::Image& image) {
  // Copied as its bytes: reading the field as the enum is already undefined for such a number.
  using Raw = std::underlying_type_t<MagickCore::OrientationType>;
  Raw raw{};
  static_assert(sizeof raw == sizeof image.constImage()->orientation);
  std::memcpy(&raw, &image.constImage()->orientation, sizeof raw);
  if (raw < Raw{Magick::TopLeftOrientation} || raw > Raw{Magick::LeftBottomOrientation})
    return Magick::UndefinedOrientation;
  return static_cast<Magick::OrientationType>(raw);
}

bool NeedsTurn(Magick::OrientationType stored) {
  return stored > Magick::TopLeftOrientation && stored <= Magick::LeftBottomOrientation;
}

Size UprightSize(Size stored, Magick::OrientationType orientation) {
  return TurnsSideways(orientation) ? Size{stored.height, stored.width} : stored;
}

bool TurnUpright(Magick::Image& image) {
  if (!NeedsTurn(RecordedOrientation(image))) return false;
  image.autoOrient();
  MarkExifUpright(image);
  return true;
}

}  // namespace kolvane
