// A CMYK picture with its own colour profile, converted to JPEG through the whole pipeline.

#include <gtest/gtest.h>
#include <lcms2.h>

#include "engine/decode/colour_management.h"
#include "engine/pipeline/file_converter.h"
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

}  // namespace
}  // namespace kolvane
