// A CMYK picture with its own colour profile, converted to JPEG through the whole pipeline.

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cstdio>
#include <ctime>

#include "engine/decode/colour_management.h"
#include "engine/decode/image_loader.h"
#include "engine/pipeline/file_converter.h"
#include "engine/pipeline/resize_plan.h"
#include "engine/pipeline/transform_pipeline.h"
#include "greying_cmyk_profile.h"
#include "support/test_support.h"

namespace kolvane {
namespace {

namespace fs = std::filesystem;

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
      const std::string icc = test::GreyingCmykProfile();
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
  const std::string cmykProfile = test::InstalledCmykProfile();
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


// The red of the first test's picture in CMYK (full magenta and yellow), carrying `icc`.
Magick::Image RedCmykPicture(const std::string& icc) {
  Magick::Image picture(Magick::Geometry(32, 32), Magick::Color("red"));
  picture.colorSpace(Magick::CMYKColorspace);
  MagickCore::StringInfo* profile = MagickCore::BlobToStringInfo(icc.data(), icc.size());
  MagickCore::SetImageProfile(picture.image(), "ICC", profile);
  MagickCore::DestroyStringInfo(profile);
  return picture;
}

double CentreRedOf(const std::string& jpeg) {
  Magick::Image written;
  written.read(Magick::Blob(jpeg.data(), jpeg.size()));
  return Magick::ColorRGB(written.pixelColor(16, 16)).red();
}

// Files with different profiles in one process each go through their own profile, however they
// follow one another: profiles of one size that differ only in their colours are told apart.
TEST(ColourManagement, EachProfileOfARunTurnsItsOwnPictures) {
  struct Case {
    const char* name;
    double lightnessPerInk;
    double grey;  // of the red picture through that profile, as the library's exact transform gives it
  } cases[] = {
      {"darker profile", 25, 0.47},
      {"lighter profile", 10, 0.71},
      {"darker profile again", 25, 0.47},
  };
  ASSERT_EQ(test::GreyingCmykProfile(25).size(), test::GreyingCmykProfile(10).size());
  test::TempDir dir;
  for (const Case& c : cases) {
    const fs::path input = dir / (std::string(c.name) + ".jpg");
    test::WriteImage(RedCmykPicture(test::GreyingCmykProfile(c.lightnessPerInk)), input);
    const ConvertedJpeg converted = ConvertToJpeg(input.string(), ConversionSettings{}, JpegParameters{});
    ASSERT_EQ(converted.status, ConvertedJpeg::Status::Ready) << c.name << ": " << converted.reason;
    EXPECT_NEAR(CentreRedOf(converted.bytes), c.grey, 0.02) << c.name;
  }
}

// A CMYK header over bytes Little CMS cannot use: the picture goes to sRGB by the plain formula,
// as when it has no profile, and the file converts.
TEST(ColourManagement, ACmykPictureWithAnUnusableProfileGoesToSrgbByTheFormula) {
  const std::string whole = test::GreyingCmykProfile();
  // The header, then the tag count (4 bytes, big-endian) and 12 bytes for each tag.
  constexpr std::size_t kHeaderBytes = 128;
  const auto byte = [&](std::size_t at) { return static_cast<std::size_t>(static_cast<unsigned char>(whole[at])); };
  const std::size_t tags = byte(kHeaderBytes) << 24 | byte(kHeaderBytes + 1) << 16 | byte(kHeaderBytes + 2) << 8 |
                           byte(kHeaderBytes + 3);
  std::string garbled = whole;
  std::fill(garbled.begin() + kHeaderBytes + 4 + 12 * tags, garbled.end(), '\xAB');
  struct Case {
    const char* name;
    std::string icc;
  } cases[] = {
      {"header alone", whole.substr(0, kHeaderBytes)},
      {"tags garbled", garbled},
  };
  test::TempDir dir;
  for (const Case& c : cases) {
    ASSERT_EQ(IccColourSpace(c.icc), "CMYK") << c.name;
    const fs::path input = dir / (std::string(c.name) + ".jpg");
    test::WriteImage(RedCmykPicture(c.icc), input);
    const ConvertedJpeg converted = ConvertToJpeg(input.string(), ConversionSettings{}, JpegParameters{});
    ASSERT_EQ(converted.status, ConvertedJpeg::Status::Ready) << c.name << ": " << converted.reason;
    EXPECT_GT(CentreRedOf(converted.bytes), 0.9) << c.name;
  }
}

Magick::Blob LittleCmsSrgbProfile() {
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  cmsUInt32Number size = 0;
  cmsSaveProfileToMem(srgb, nullptr, &size);
  std::string bytes(size, '\0');
  cmsSaveProfileToMem(srgb, bytes.data(), &size);
  cmsCloseProfile(srgb);
  return Magick::Blob(bytes.data(), bytes.size());
}

// The sRGB cube at 64 levels a side: 8 x 8 tiles of red across and green down, blue from tile to
// tile.
Magick::Image EverySrgbColour() {
  constexpr unsigned kLevels = 64, kTiles = 8, kSide = kLevels * kTiles;
  Magick::Image cube(Magick::Geometry(kSide, kSide), Magick::Color("black"));
  cube.type(Magick::TrueColorType);
  cube.modifyImage();
  Magick::Pixels view(cube);
  Magick::PixelPacket* pixels = view.get(0, 0, kSide, kSide);
  const auto level = [](unsigned step) { return Magick::Color::scaleDoubleToQuantum(step / (kLevels - 1.0)); };
  for (unsigned y = 0; y < kSide; ++y) {
    for (unsigned x = 0; x < kSide; ++x) {
      Magick::PixelPacket& p = pixels[std::size_t{y} * kSide + x];
      p.red = level(x % kLevels);
      p.green = level(y % kLevels);
      p.blue = level(y / kLevels * kTiles + x / kLevels);
      p.opacity = 0;
    }
  }
  view.sync();
  return cube;
}

// Every colour separated for print through a press profile, then turned back to sRGB: within a
// few levels of the library's exact transform of every pixel, and described as that leaves it.
TEST(ColourManagement, APressPictureGoesToSrgbCloseToTheExactTransform) {
  const std::string cmykProfile = test::InstalledCmykProfile();
  if (cmykProfile.empty()) GTEST_SKIP() << "no CMYK profile installed (libgs-common's default_cmyk.icc)";
  Magick::Image separated = EverySrgbColour();
  // Tagged sRGB first, so that the press profile turns the colours into its inks.
  separated.profile("ICC", LittleCmsSrgbProfile());
  separated.profile("ICC", Magick::Blob(cmykProfile.data(), cmykProfile.size()));
  ASSERT_EQ(separated.colorSpace(), Magick::CMYKColorspace);

  Magick::Image exact = separated;
  exact.profile("ICC", LittleCmsSrgbProfile());
  Magick::Image turned = separated;
  ConvertCmykToSrgb(turned);

  const Differences d = DifferencesOf(turned, exact);
  std::printf("largest difference %d, mean %.3f levels of 255\n", d.largest, d.mean);
  // Measured: 19 and 0.22 here, at most 15 and 0.22 on photographs; the largest where colours
  // clipped at the gamut's edge meet. A coarser grid (17 points) gives 22 and 0.33.
  EXPECT_LE(d.largest, 19);
  EXPECT_LE(d.mean, 0.25);
  EXPECT_EQ(turned.colorSpace(), exact.colorSpace());
  EXPECT_EQ(turned.constImage()->type, exact.constImage()->type);
  EXPECT_EQ(turned.renderingIntent(), exact.renderingIntent());
  EXPECT_EQ(turned.gamma(), exact.gamma());
  EXPECT_EQ(ProfileColourSpace(turned), "RGB ");
}

// The sRGB profile a CMYK picture is written with does not depend on when the program runs, so
// that one input gives the same bytes from one run to the next, in the window as on the command
// line. (Its header has a creation date.)
TEST(ColourManagement, TheSrgbProfileWrittenForACmykPictureIsNotDatedByTheRun) {
  Magick::Image picture = RedCmykPicture(test::GreyingCmykProfile(10));
  ConvertCmykToSrgb(picture);
  const MagickCore::StringInfo* icc = MagickCore::GetImageProfile(picture.constImage(), "ICC");
  ASSERT_NE(icc, nullptr);
  ASSERT_GE(MagickCore::GetStringInfoLength(icc), 36u);
  const unsigned char* header = MagickCore::GetStringInfoDatum(icc);
  const auto number = [&](std::size_t at) { return header[at] << 8 | header[at + 1]; };
  const std::time_t now = std::time(nullptr);
  std::tm today{};
  gmtime_r(&now, &today);
  EXPECT_FALSE(number(24) == today.tm_year + 1900 && number(26) == today.tm_mon + 1 && number(28) == today.tm_mday)
      << "dated " << number(24) << "-" << number(26) << "-" << number(28);
}

}  // namespace
}  // namespace kolvane
