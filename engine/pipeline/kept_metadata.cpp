#include "engine/pipeline/kept_metadata.h"

#include <strings.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "engine/decode/exif_block.h"
#include "engine/decode/upright_turn.h"
#include "engine/pipeline/photoshop_resources.h"
#include "engine/pipeline/xmp_packet.h"
#include "settings/jpeg_parameters.h"

namespace kolvane {

namespace {

// IPTC's place datasets: content location code and name, city, sub-location, province or state,
// country code and name.
constexpr std::array<std::uint8_t, 7> kIptcPlaceDatasets = {26, 27, 90, 92, 95, 100, 101};

// XMP's place properties besides the GPS ones, which are told by their names.
constexpr std::string_view kXmpPlaceProperties[] = {
    "photoshop:City",           "photoshop:State",
    "photoshop:Country",        "Iptc4xmpCore:Location",
    "Iptc4xmpCore:CountryCode", "Iptc4xmpExt:LocationCreated",
    "Iptc4xmpExt:LocationShown",
};
constexpr std::string_view kGpsPrefix = "gps";
constexpr std::string_view kResourceSignature = "8BIM";

bool NameIs(std::string_view name, std::string_view expected) {
  return name.size() == expected.size() && strncasecmp(name.data(), expected.data(), name.size()) == 0;
}

// exif:GPSLatitude, exifEX:GPSHPositioningError, drone-dji:GpsLatitude and the like: the GPS
// properties of any schema, and the place properties of IPTC's and Photoshop's.
bool IsXmpLocation(std::string_view name) {
  const std::size_t colon = name.find(':');
  const std::string_view local = colon == std::string_view::npos ? name : name.substr(colon + 1);
  if (local.size() >= kGpsPrefix.size() && NameIs(local.substr(0, kGpsPrefix.size()), kGpsPrefix)) return true;
  return std::find(std::begin(kXmpPlaceProperties), std::end(kXmpPlaceProperties), name) !=
         std::end(kXmpPlaceProperties);
}

std::optional<std::string> ExifWithoutLocation(std::string_view exif) {
  ExifEdit edit;
  edit.dropLocation = true;
  return EditedExif(exif, edit);
}

std::optional<std::string> XmpWithoutLocation(std::string_view xmp) { return WithoutXmpProperties(xmp, IsXmpLocation); }

std::optional<std::string> IptcWithoutLocation(std::string_view iptc) {
  return IptcWithoutDatasets(iptc, kIptcPlaceDatasets);
}

// Photoshop's resources hold IPTC, EXIF and XMP of their own. A resource that cannot be edited is
// left out, and so is the digest of the IPTC resource, which would no longer match it.
std::optional<std::string> ResourcesWithoutLocation(std::string_view resources) {
  return EditedResources(resources, [](std::uint16_t id, std::string_view data) -> std::optional<std::string> {
    switch (id) {
      case kIptcResource: return IptcWithoutLocation(data);
      case kIptcDigestResource: return std::nullopt;
      case kExifResource:
      case kExifSecondResource: return ExifWithoutLocation(data);
      case kXmpResource: return XmpWithoutLocation(data);
      default: return std::string(data);
    }
  });
}

std::string_view BytesOf(const MagickCore::StringInfo* profile) {
  return {reinterpret_cast<const char*>(MagickCore::GetStringInfoDatum(profile)),
          MagickCore::GetStringInfoLength(profile)};
}

}  // namespace

KeptMetadata::KeptMetadata(const MagickCore::Image& image, int metadata) {
  if (metadata != MetadataNone) comment_ = MagickCore::GetImageProperty(&image, "comment");
  MagickCore::ResetImageProfileIterator(&image);
  for (const char* name = MagickCore::GetNextImageProfile(&image); name != nullptr;
       name = MagickCore::GetNextImageProfile(&image)) {
    const std::string_view bytes = BytesOf(MagickCore::GetImageProfile(&image, name));
    switch (metadata) {
      case MetadataNone: KeepColourAndTurn(name, bytes); break;
      case MetadataNoLocation: KeepAllButLocation(name, bytes); break;
      default: Keep(name, bytes); break;
    }
  }
}

void KeptMetadata::KeepEdited(std::string_view name, std::string bytes) {
  edited_.push_back(std::move(bytes));
  Keep(name, edited_.back());
}

void KeptMetadata::KeepColourAndTurn(std::string_view name, std::string_view bytes) {
  if (NameIs(name, "ICC") || NameIs(name, "ICM")) {
    Keep(name, bytes);
  } else if (NameIs(name, "EXIF")) {
    const std::optional<std::uint16_t> orientation = ExifOrientationOf(bytes);
    if (orientation && NeedsTurn(static_cast<Magick::OrientationType>(*orientation))) {
      KeepEdited(name, ExifWithOnlyOrientation(*orientation));
    }
  }
}

void KeptMetadata::KeepAllButLocation(std::string_view name, std::string_view bytes) {
  std::optional<std::string> edited;
  if (NameIs(name, "EXIF")) {
    edited = ExifWithoutLocation(bytes);
  } else if (NameIs(name, "XMP")) {
    edited = XmpWithoutLocation(bytes);
  } else if (NameIs(name, "IPTC") || NameIs(name, "8BIM")) {
    // Either name may hold either form, as the JPEG writer takes them.
    edited = bytes.starts_with(kResourceSignature) ? ResourcesWithoutLocation(bytes) : IptcWithoutLocation(bytes);
  } else {
    Keep(name, bytes);
    return;
  }
  if (edited) KeepEdited(name, std::move(*edited));
}

}  // namespace kolvane
