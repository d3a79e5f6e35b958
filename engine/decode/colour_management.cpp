#include "engine/decode/colour_management.h"

#include <lcms2.h>

#include <string>

namespace kolvane {

namespace {

constexpr std::size_t kColourSpaceOffset = 16;  // in the 128-byte ICC header
constexpr std::size_t kColourSpaceBytes = 4;
constexpr std::string_view kIccProfileName = "ICC";
constexpr std::string_view kCmykSignature = "CMYK";

// Little CMS's own sRGB profile, made once.
const std::string& SrgbProfile() {
  static const std::string bytes = [] {
    std::string profile;
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsUInt32Number size = 0;
    if (srgb != nullptr && cmsSaveProfileToMem(srgb, nullptr, &size) && size > 0) {
      profile.resize(size);
      if (!cmsSaveProfileToMem(srgb, profile.data(), &size)) profile.clear();
    }
    if (srgb != nullptr) cmsCloseProfile(srgb);
    return profile;
  }();
  return bytes;
}

std::string_view EmbeddedIcc(const Magick::Image& image) {
  const MagickCore::StringInfo* profile = MagickCore::GetImageProfile(image.constImage(), kIccProfileName.data());
  if (profile == nullptr) return {};
  return {reinterpret_cast<const char*>(MagickCore::GetStringInfoDatum(profile)),
          MagickCore::GetStringInfoLength(profile)};
}

}  // namespace

std::string_view IccColourSpace(std::string_view icc) {
  if (icc.size() < kColourSpaceOffset + kColourSpaceBytes) return {};
  return icc.substr(kColourSpaceOffset, kColourSpaceBytes);
}

void ConvertCmykToSrgb(Magick::Image& image) {
  if (image.colorSpace() != Magick::CMYKColorspace) return;
  const bool wasQuiet = image.quiet();
  image.quiet(true);
  const std::string& srgb = SrgbProfile();
  if (IccColourSpace(EmbeddedIcc(image)) == kCmykSignature && !srgb.empty()) {
    // Given a new profile while holding one, the library transforms the pixels from the old to
    // the new one and sets the colour model the new one describes. A profile it cannot use
    // leaves the picture to the plain formula below; the writer never stores it with RGB.
    try {
      image.profile(std::string(kIccProfileName), Magick::Blob(srgb.data(), srgb.size()));
    } catch (const Magick::Exception&) {
    }
  }
  // The modulation of the colour step would take the C, M and Y channels for R, G and B (a red
  // picture came out cyan): a picture still in CMYK goes to sRGB by the library's formula first.
  if (image.colorSpace() == Magick::CMYKColorspace) image.colorSpace(Magick::sRGBColorspace);
  image.quiet(wasQuiet);
}

void ConvertToRgbModel(Magick::Image& image) {
  ConvertCmykToSrgb(image);
  switch (image.colorSpace()) {
    case Magick::YCbCrColorspace:
    case Magick::Rec601YCbCrColorspace:
    case Magick::Rec709YCbCrColorspace:
    case Magick::YUVColorspace:
    case Magick::YIQColorspace:
    case Magick::YPbPrColorspace:
    case Magick::Rec601LumaColorspace:
    case Magick::Rec709LumaColorspace:
      image.colorSpace(Magick::sRGBColorspace);
      break;
    default:
      break;
  }
}

}  // namespace kolvane
