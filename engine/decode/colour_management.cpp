#include "engine/decode/colour_management.h"

#include <lcms2.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/decode/cmyk_transform_cache.h"

namespace kolvane {

namespace {

constexpr std::size_t kColourSpaceOffset = 16;  // in the 128-byte ICC header
constexpr std::size_t kColourSpaceBytes = 4;
constexpr std::string_view kIccProfileName = "ICC";
constexpr std::string_view kCmykSignature = "CMYK";
constexpr const char* kProfileProgressTag = "Profile/Image";  // as the library's own transform
constexpr std::size_t kCmykChannels = 4;
constexpr std::size_t kRgbChannels = 3;
static_assert(sizeof(MagickCore::Quantum) == sizeof(std::uint16_t), "pixels are taken as 16-bit samples");

// The header's creation date (six big-endian 16-bit numbers, year to second). Little CMS stamps
// the moment the profile is made; a fixed one keeps the outputs of one input the same bytes from
// one run (or program) to the next. The profile carries no ID (an MD5 over the date) to update.
constexpr std::size_t kCreationDateOffset = 24;
constexpr unsigned char kCreationDate[12] = {0x07, 0xD0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0};  // 2000-01-01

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
    if (profile.size() >= kCreationDateOffset + sizeof kCreationDate) {
      profile.replace(kCreationDateOffset, sizeof kCreationDate, reinterpret_cast<const char*>(kCreationDate),
                      sizeof kCreationDate);
    }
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

// The intent the library asks Little CMS for, from the picture's own (perceptual unless set).
unsigned LcmsIntent(Magick::RenderingIntent intent) {
  switch (intent) {
    case Magick::AbsoluteIntent:
      return INTENT_ABSOLUTE_COLORIMETRIC;
    case Magick::RelativeIntent:
      return INTENT_RELATIVE_COLORIMETRIC;
    case Magick::SaturationIntent:
      return INTENT_SATURATION;
    default:
      return INTENT_PERCEPTUAL;
  }
}

CmykRendering RenderingOf(const Magick::Image& image) {
  return {LcmsIntent(image.renderingIntent()),
          image.constImage()->black_point_compensation != MagickCore::MagickFalse};
}

enum class ProfileStep { Done, Abandoned, Unusable };

// The pixel cache refused a row it holds: the library's error, as its own transform would give it.
[[noreturn]] void ThrowRowRefused(MagickCore::ExceptionInfo* exception) {
  Magick::throwException(exception, false);
  throw Magick::ErrorCache("a row of the picture could not be turned into sRGB");
}

// Row by row through the transform, reporting progress as the library's own transform does (the
// pipeline's watcher may abandon it there).
ProfileStep TransformRows(MagickCore::Image* picture, const CmykTransform& transform) {
  MagickCore::ExceptionInfo* exception = &picture->exception;
  MagickCore::CacheView* view = MagickCore::AcquireAuthenticCacheView(picture, exception);
  const std::size_t columns = picture->columns;
  std::vector<std::uint16_t> cmyk(columns * kCmykChannels);
  std::vector<std::uint16_t> rgb(columns * kRgbChannels);
  ProfileStep step = ProfileStep::Done;
  for (std::size_t y = 0; y < picture->rows; ++y) {
    MagickCore::PixelPacket* q = MagickCore::GetCacheViewAuthenticPixels(
        view, 0, static_cast<ssize_t>(y), columns, 1, exception);
    const MagickCore::IndexPacket* black = MagickCore::GetCacheViewAuthenticIndexQueue(view);
    if (q == nullptr || black == nullptr) {
      MagickCore::DestroyCacheView(view);
      ThrowRowRefused(exception);
    }
    // The library holds C, M and Y in the red, green and blue samples and K as the index.
    for (std::size_t x = 0; x < columns; ++x) {
      std::uint16_t* ink = &cmyk[x * kCmykChannels];
      ink[0] = q[x].red;
      ink[1] = q[x].green;
      ink[2] = q[x].blue;
      ink[3] = black[x];
    }
    transform.Apply(cmyk.data(), rgb.data(), columns);
    for (std::size_t x = 0; x < columns; ++x) {
      const std::uint16_t* colour = &rgb[x * kRgbChannels];
      q[x].red = colour[0];
      q[x].green = colour[1];
      q[x].blue = colour[2];
    }
    if (MagickCore::SyncCacheViewAuthenticPixels(view, exception) == MagickCore::MagickFalse) {
      MagickCore::DestroyCacheView(view);
      ThrowRowRefused(exception);
    }
    if (MagickCore::SetImageProgress(picture, kProfileProgressTag, static_cast<MagickCore::MagickOffsetType>(y),
                                     picture->rows) == MagickCore::MagickFalse) {
      step = ProfileStep::Abandoned;
      break;
    }
  }
  MagickCore::DestroyCacheView(view);
  return step;
}

// What the library's own transform into sRGB leaves: the pixels in sRGB, described as such, and
// the sRGB profile in place of the CMYK one (the writer's metadata relies on all three).
void DescribeAsSrgb(MagickCore::Image* picture, const std::string& srgb) {
  MagickCore::SetImageColorspace(picture, MagickCore::sRGBColorspace);
  picture->type = picture->matte != MagickCore::MagickFalse ? MagickCore::TrueColorMatteType
                                                            : MagickCore::TrueColorType;
  MagickCore::StringInfo* profile = MagickCore::BlobToStringInfo(srgb.data(), srgb.size());
  MagickCore::SetImageProfile(picture, kIccProfileName.data(), profile);
  MagickCore::DestroyStringInfo(profile);
}

// Through the precalculated transform of the picture's profile, shared by every picture with the
// same profile. Unusable (the picture untouched) when Little CMS cannot use the profile.
ProfileStep TurnThroughSharedTransform(Magick::Image& image, std::string_view icc, const std::string& srgb) {
  const std::shared_ptr<const CmykTransform> transform = CmykTransformCache::Shared().Find(icc, RenderingOf(image));
  if (!transform) return ProfileStep::Unusable;
  image.modifyImage();
  MagickCore::Image* picture = image.image();
  if (MagickCore::SetImageStorageClass(picture, MagickCore::DirectClass) == MagickCore::MagickFalse) {
    return ProfileStep::Unusable;
  }
  const ProfileStep step = TransformRows(picture, *transform);
  if (step == ProfileStep::Done) DescribeAsSrgb(picture, srgb);
  return step;
}

// Through the picture's embedded CMYK profile, if it has one: the shared transform, or where
// Little CMS cannot build that, the library's own transform. A profile neither can use leaves the
// picture in CMYK; the writer never stores that profile with RGB.
ProfileStep TurnThroughEmbeddedProfile(Magick::Image& image) {
  const std::string& srgb = SrgbProfile();
  const std::string_view icc = EmbeddedIcc(image);
  if (IccColourSpace(icc) != kCmykSignature || srgb.empty()) return ProfileStep::Unusable;
  const ProfileStep step = TurnThroughSharedTransform(image, icc, srgb);
  if (step != ProfileStep::Unusable) return step;
  // Given a new profile while holding one, the library transforms the pixels from the old to the
  // new one and sets the colour model the new one describes.
  try {
    image.profile(std::string(kIccProfileName), Magick::Blob(srgb.data(), srgb.size()));
  } catch (const Magick::Exception&) {
  }
  return image.colorSpace() == Magick::CMYKColorspace ? ProfileStep::Unusable : ProfileStep::Done;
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
  if (TurnThroughEmbeddedProfile(image) != ProfileStep::Abandoned) {
    // The modulation of the colour step would take the C, M and Y channels for R, G and B (a red
    // picture came out cyan): a picture still in CMYK goes to sRGB by the library's formula.
    if (image.colorSpace() == Magick::CMYKColorspace) image.colorSpace(Magick::sRGBColorspace);
  }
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
