#pragma once
// What a reader that reduces while it decodes is held to: the samples and the attributes of the
// image library's reader followed by its plain scale.

#include <Magick++.h>
#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "engine/decode/image_loader.h"

namespace kolvane::test {

// An ICC profile for the colour model of a picture: sRGB, or grey with a gamma of 2.2.
inline std::string IccProfile(bool grey) {
  cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
  cmsHPROFILE profile = grey ? cmsCreateGrayProfile(cmsD50_xyY(), gamma) : cmsCreate_sRGBProfile();
  cmsUInt32Number size = 0;
  cmsSaveProfileToMem(profile, nullptr, &size);
  std::string bytes(size, '\0');
  cmsSaveProfileToMem(profile, bytes.data(), &size);
  cmsCloseProfile(profile);
  cmsFreeToneCurve(gamma);
  return bytes;
}

// Largest difference of any sample (colour, and opacity where the pictures have alpha).
inline int LargestDifference(const Magick::Image& a, const Magick::Image& b) {
  const Magick::PixelPacket* p = a.getConstPixels(0, 0, a.columns(), a.rows());
  const Magick::PixelPacket* q = b.getConstPixels(0, 0, b.columns(), b.rows());
  int worst = 0;
  for (std::size_t i = 0; i < a.columns() * a.rows(); ++i) {
    worst = std::max({worst, std::abs(p[i].red - q[i].red), std::abs(p[i].green - q[i].green),
                      std::abs(p[i].blue - q[i].blue)});
    if (a.matte()) worst = std::max(worst, std::abs(p[i].opacity - q[i].opacity));
  }
  return worst;
}

inline std::map<std::string, std::string> PropertiesOf(const Magick::Image& image) {
  MagickCore::Image* core = const_cast<MagickCore::Image*>(image.constImage());
  std::map<std::string, std::string> properties;
  MagickCore::ResetImagePropertyIterator(core);
  for (const char* name = MagickCore::GetNextImageProperty(core); name; name = MagickCore::GetNextImageProperty(core)) {
    const std::string key = name;
    if (key.starts_with("date:")) continue;  // when the library read it
    properties[key] = MagickCore::GetImageProperty(core, name);
  }
  return properties;
}

inline std::map<std::string, std::string> ProfilesOf(const Magick::Image& image) {
  MagickCore::Image* core = const_cast<MagickCore::Image*>(image.constImage());
  std::map<std::string, std::string> profiles;
  MagickCore::ResetImageProfileIterator(core);
  for (const char* name = MagickCore::GetNextImageProfile(core); name; name = MagickCore::GetNextImageProfile(core)) {
    const MagickCore::StringInfo* profile = MagickCore::GetImageProfile(core, name);
    profiles[name] = std::string(reinterpret_cast<const char*>(MagickCore::GetStringInfoDatum(profile)),
                                 MagickCore::GetStringInfoLength(profile));
  }
  return profiles;
}

// Everything of the picture besides its pixels that a later step or the writer can look at.
inline void ExpectSameAttributes(const Magick::Image& expected, const Magick::Image& actual, const std::string& what) {
  const MagickCore::Image& e = *expected.constImage();
  const MagickCore::Image& a = *actual.constImage();
  EXPECT_EQ(a.columns, e.columns) << what;
  EXPECT_EQ(a.rows, e.rows) << what;
  EXPECT_EQ(a.storage_class, e.storage_class) << what;
  EXPECT_EQ(a.colorspace, e.colorspace) << what;
  EXPECT_EQ(a.matte, e.matte) << what;
  EXPECT_EQ(a.type, e.type) << what;
  EXPECT_EQ(a.depth, e.depth) << what;
  EXPECT_EQ(a.x_resolution, e.x_resolution) << what;
  EXPECT_EQ(a.y_resolution, e.y_resolution) << what;
  EXPECT_EQ(a.units, e.units) << what;
  EXPECT_EQ(a.gamma, e.gamma) << what;
  EXPECT_EQ(a.rendering_intent, e.rendering_intent) << what;
  EXPECT_EQ(a.chromaticity.white_point.x, e.chromaticity.white_point.x) << what;
  EXPECT_EQ(a.chromaticity.red_primary.x, e.chromaticity.red_primary.x) << what;
  EXPECT_EQ(a.magick_columns, e.magick_columns) << what;
  EXPECT_EQ(a.magick_rows, e.magick_rows) << what;
  EXPECT_EQ(a.orientation, e.orientation) << what;
  EXPECT_EQ(a.quality, e.quality) << what;
  EXPECT_EQ(a.interlace, e.interlace) << what;
  EXPECT_EQ(a.compression, e.compression) << what;
  EXPECT_EQ(a.page.width, e.page.width) << what;
  EXPECT_EQ(a.page.height, e.page.height) << what;
  EXPECT_EQ(a.page.x, e.page.x) << what;
  EXPECT_EQ(a.page.y, e.page.y) << what;
  EXPECT_EQ(actual.backgroundColor(), expected.backgroundColor()) << what;
  EXPECT_EQ(std::string(a.magick), std::string(e.magick)) << what;
  EXPECT_EQ(PropertiesOf(actual), PropertiesOf(expected)) << what;
  EXPECT_EQ(ProfilesOf(actual), ProfilesOf(expected)) << what;
}

// A picture the loader reduced, held to the library's: the full size it reports, the reduced size,
// every sample within `tolerance`, and every attribute. Returns the picture, or an empty picture
// when it was not loaded.
inline Magick::Image ExpectLoadedAsTheLibrary(const std::optional<LoadedImage>& loaded, const Magick::Image& expected,
                                              Size fullSize, Size to, int tolerance, const std::string& what) {
  EXPECT_TRUE(loaded) << what;
  if (!loaded) return {};
  EXPECT_EQ(loaded->fullSize, fullSize) << what;
  const bool sized = loaded->image.columns() == to.width && loaded->image.rows() == to.height;
  EXPECT_TRUE(sized) << what;
  if (sized) {
    EXPECT_LE(LargestDifference(expected, loaded->image), tolerance) << what;
  }
  ExpectSameAttributes(expected, loaded->image, what);
  return loaded->image;
}

}  // namespace kolvane::test
