// A CMYK picture with its own colour profile, converted to JPEG through the whole pipeline.

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cstdio>

#include "engine/decode/colour_management.h"
#include "engine/decode/image_loader.h"
#include "engine/pipeline/file_converter.h"
#include "engine/pipeline/resize_plan.h"
#include "engine/pipeline/transform_pipeline.h"
#include "support/test_support.h"

namespace kolvane {
namespace {

namespace fs = std::filesystem;

// A CMYK output profile under which every ink mix is a neutral grey, the lighter the less ink
// (L* = 100 - 25 x total ink): the red of the test picture (full magenta and yellow) is a mid grey
// through it, while the library's plain formula gives red.
std::string GreyingCmykProfile() {
  cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
  cmsSetProfileVersion(profile, 2.1);
  cmsSetDeviceClass(profile, cmsSigOutputClass);
  cmsSetColorSpace(profile, cmsSigCmykData);
  cmsSetPCS(profile, cmsSigLabData);
  cmsPipeline* lut = cmsPipelineAlloc(nullptr, 4, 3);
  cmsStage* grid = cmsStageAllocCLut16bit(nullptr, 2, 4, 3, nullptr);
  cmsStageSampleCLut16bit(
      grid,
      [](const cmsUInt16Number in[], cmsUInt16Number out[], void*) -> cmsInt32Number {
        const double ink = (in[0] + in[1] + in[2] + in[3]) / 65535.0;
        const cmsCIELab grey{100 - 25 * ink, 0, 0};
        cmsFloat2LabEncodedV2(out, &grey);
        return TRUE;
      },
      nullptr, 0);
  cmsPipelineInsertStage(lut, cmsAT_END, grid);
  cmsWriteTag(profile, cmsSigAToB0Tag, lut);
  cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
  cmsPipelineFree(lut);
  cmsUInt32Number size = 0;
  cmsSaveProfileToMem(profile, nullptr, &size);
  std::string bytes(size, '\0');
  cmsSaveProfileToMem(profile, bytes.data(), &size);
  cmsCloseProfile(profile);
  return bytes;
}

std::string ProfileColourSpace(const Magick::Image& image) {
  const MagickCore::StringInfo* icc = MagickCore::GetImageProfile(image.constImage(), "ICC");
  if (icc == nullptr) return "none";
  return std::string(IccColourSpace({reinterpret_cast<const char*>(MagickCore::GetStringInfoDatum(icc)),
                                     MagickCore::GetStringInfoLength(icc)}));
}

TEST(ColourManagement, CmykJpegWithAProfileGoesToSrgbThroughIt) {
  struct Case {
    const char* name;
    bool withProfile;
    bool grey;  // the written picture is the profile's grey, not the plain formula's red
  };
  test::TempDir dir;
  for (const Case& c : {Case{"with profile", true, true}, Case{"without profile", false, false}}) {
    Magick::Image picture(Magick::Geometry(32, 32), Magick::Color("red"));
    picture.colorSpace(Magick::CMYKColorspace);
    if (c.withProfile) {
      const std::string icc = GreyingCmykProfile();
      MagickCore::StringInfo* profile = MagickCore::BlobToStringInfo(icc.data(), icc.size());
      MagickCore::SetImageProfile(picture.image(), "ICC", profile);
      MagickCore::DestroyStringInfo(profile);
    }
    const fs::path input = dir / "cmyk.jpg";
    const fs::path output = dir / "out.jpg";
    test::WriteImage(picture, input);

    const ConvertedJpeg converted = ConvertToJpeg(input.string(), ConversionSettings{}, JpegParameters{});
    ASSERT_EQ(converted.status, ConvertedJpeg::Status::Ready) << converted.reason;
    test::WriteText(output, converted.bytes);

    Magick::Image written(output.string());
    EXPECT_EQ(ProfileColourSpace(Magick::Image(input.string())), c.withProfile ? "CMYK" : "none") << c.name;
    // Grey pixels are written as one grey component, and the sRGB profile is then left out too.
    const std::string expectedProfile =
        !c.withProfile || written.colorSpace() == Magick::GRAYColorspace ? "none" : "RGB ";
    EXPECT_EQ(ProfileColourSpace(written), expectedProfile) << c.name;
    const Magick::ColorRGB centre = written.pixelColor(16, 16);
    if (c.grey) {
      EXPECT_NEAR(centre.red(), centre.green(), 0.05) << c.name;
      EXPECT_NEAR(centre.green(), centre.blue(), 0.05) << c.name;
      EXPECT_NEAR(centre.green(), 0.47, 0.1) << c.name;
    } else {
      EXPECT_GT(centre.red(), 0.9) << c.name;
      EXPECT_LT(centre.green(), 0.1) << c.name;
    }
    // Sampled as an RGB picture at quality 75 is, not as the CMYK file was.
    if (written.colorSpace() != Magick::GRAYColorspace) {
      EXPECT_EQ(written.attribute("jpeg:sampling-factor"), "2x2,1x1,1x1") << c.name;
    }
  }
}

// A CMYK profile as printers use it, from a Debian package; empty when it is not installed.
std::string InstalledCmykProfile() {
  static constexpr const char* kPaths[] = {"/usr/share/color/icc/ghostscript/default_cmyk.icc",
                                           "/usr/share/color/icc/ghostscript/ps_cmyk.icc"};
  for (const char* path : kPaths) {
    if (fs::exists(path)) return test::ReadText(path);
  }
  return {};
}

struct Differences {
  int largest = 0;      // in levels of 255
  double mean = 0;      // in levels of 255
};

Differences DifferencesOf(const Magick::Image& a, const Magick::Image& b) {
  using MagickCore::Quantum;
  const Magick::PixelPacket* p = a.getConstPixels(0, 0, a.columns(), a.rows());
  const Magick::PixelPacket* q = b.getConstPixels(0, 0, b.columns(), b.rows());
  const std::size_t pixels = a.columns() * a.rows();
  const double perLevel = QuantumRange / 255.0;
  Differences d;
  double sum = 0;
  for (std::size_t i = 0; i < pixels; ++i) {
    for (const int diff : {std::abs(p[i].red - q[i].red), std::abs(p[i].green - q[i].green), std::abs(p[i].blue - q[i].blue)}) {
      sum += diff;
      d.largest = std::max(d.largest, static_cast<int>(std::lround(diff / perLevel)));
    }
  }
  d.mean = sum / (3.0 * pixels * perLevel);
  return d;
}

// A CMYK picture that a run reduces is turned to sRGB once it is reduced, where it costs a fraction
// of the full size's transform: the result stays within rounding of turning it first.
TEST(ColourManagement, ACmykPictureTurnedToSrgbOnceReducedLooksAsTurnedFirst) {
  const std::string cmykProfile = InstalledCmykProfile();
  if (cmykProfile.empty()) GTEST_SKIP() << "no CMYK profile installed (libgs-common's default_cmyk.icc)";
  test::TempDir dir;
  Magick::Image picture = test::MakeGradientImage(3000, 2000);
  // The grain of a camera's picture rather than raw noise.
  picture.addNoise(Magick::GaussianNoise);
  picture.blur(0, 0.8);
  picture.colorSpace(Magick::CMYKColorspace);
  picture.quality(90);
  MagickCore::StringInfo* profile = MagickCore::BlobToStringInfo(cmykProfile.data(), cmykProfile.size());
  const fs::path plain = dir / "cmyk-without-profile.jpg", profiled = dir / "cmyk-with-profile.jpg";
  test::WriteImage(picture, plain);
  MagickCore::SetImageProfile(picture.image(), "ICC", profile);
  MagickCore::DestroyStringInfo(profile);
  test::WriteImage(picture, profiled);

  ConversionSettings resized;
  resized.Resize.EnableResize = true;
  resized.Resize.EnableWidth = resized.Resize.EnableHeight = true;
  resized.Resize.Width = 800;
  resized.Resize.Height = 600;
  struct Case {
    const char* name;
    fs::path input;
    ConversionSettings settings;
    Differences within;
  } cases[] = {
      // Where the profile's curves are steep, an edge's pixels may differ by more than rounding.
      {"with profile, into 800 x 600", profiled, resized, {32, 0.5}},
      {"without profile, into 800 x 600", plain, resized, {3, 0.5}},
      {"with profile, as it is", profiled, ConversionSettings{}, {0, 0}},
  };
  for (const Case& c : cases) {
    TransformPipeline pipeline;
    pipeline.SetPreviewEnabled(false);
    pipeline.SetReducedDecoding(true);
    ASSERT_TRUE(pipeline.LoadCurrentImage(c.input, c.settings)) << c.name;
    const Magick::Image& reducedFirst = *pipeline.FinalImage();
    // Turned to sRGB as it was read, then reduced.
    const std::optional<Size> target = PlanResize(c.settings.Resize, Size{3000, 2000}).scaleTo;
    std::optional<LoadedImage> loaded = LoadImageFile(c.input, [&](Size) { return target; });
    ASSERT_TRUE(loaded) << c.name;
    Magick::Image turnedFirst = loaded->image;
    ConvertToRgbModel(turnedFirst);
    if (target) {
      Magick::Geometry exact(target->width, target->height);
      exact.aspect(true);
      turnedFirst.scale(exact);
    }
    ASSERT_EQ(reducedFirst.columns(), turnedFirst.columns()) << c.name;
    ASSERT_EQ(reducedFirst.rows(), turnedFirst.rows()) << c.name;
    const Differences d = DifferencesOf(reducedFirst, turnedFirst);
    std::printf("%s: largest difference %d, mean %.3f levels of 255\n", c.name, d.largest, d.mean);
    EXPECT_LE(d.largest, c.within.largest) << c.name;
    EXPECT_LE(d.mean, c.within.mean) << c.name;
  }
}

}  // namespace
}  // namespace kolvane
