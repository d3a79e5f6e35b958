// HEIC and AVIF read by libheif directly, held to what the image library's reader gives for the
// same file (its picture in RGB, as the conversion's steps see it): the same size and turn, the same
// colour profile and EXIF block, samples within rounding; reduced as the library's scale reduces;
// a preview from the file's own thumbnail picture only when asked and when it is large enough; and
// a damaged file refused with a reason.

#include "engine/decode/heif_reader.h"

#include <Magick++.h>
#include <gtest/gtest.h>
#include <libheif/heif.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "engine/decode/colour_management.h"
#include "engine/decode/image_loader.h"
#include "heif_fixture.h"
#include "reduced_read_expectations.h"
#include "support/test_support.h"

namespace kolvane {
namespace {

namespace fs = std::filesystem;
using test::HeifFixture;
using test::IccProfile;
using test::ProfilesOf;
using test::ReadText;
using test::TempDir;
using test::WriteHeif;
using test::WriteText;

// What the image library's own reader makes of the file, in RGB.
Magick::Image ReadByLibrary(const fs::path& path) {
  Magick::Image image;
  image.quiet(true);
  image.read(path.string());
  ConvertToRgbModel(image);
  return image;
}

struct Difference {
  int largest = 0;   // in 8-bit levels
  double mean = 0;   // in 8-bit levels
};

Difference ColourDifference(const Magick::Image& a, const Magick::Image& b) {
  const Magick::PixelPacket* p = a.getConstPixels(0, 0, a.columns(), a.rows());
  const Magick::PixelPacket* q = b.getConstPixels(0, 0, b.columns(), b.rows());
  Difference difference;
  double sum = 0;
  const std::size_t pixels = a.columns() * a.rows();
  for (std::size_t i = 0; i < pixels; ++i) {
    for (const int each : {std::abs(p[i].red - q[i].red), std::abs(p[i].green - q[i].green),
                           std::abs(p[i].blue - q[i].blue)}) {
      difference.largest = std::max(difference.largest, (each + 128) / 257);
      sum += each / 257.0;
    }
  }
  difference.mean = sum / (3.0 * static_cast<double>(pixels));
  return difference;
}

std::optional<LoadedImage> Load(const fs::path& path, const DecodeTarget& target = {},
                                EmbeddedThumbnails thumbnails = EmbeddedThumbnails::Ignored,
                                std::string* reason = nullptr) {
  LoadFailure failure;
  auto loaded = LoadImageFile(path, target, &failure, {}, LoadOrientation::Upright, thumbnails);
  if (reason) *reason = failure.reason;
  return loaded;
}

Size SizeOf(const Magick::Image& image) {
  return {static_cast<std::uint32_t>(image.columns()), static_cast<std::uint32_t>(image.rows())};
}

// libheif turns the picture from YCbCr into RGB where the library gives YCbCr and leaves the turn to
// its own formula: they agree within rounding of each sample, and on average within a level.
constexpr int kLargestLevels = 3;
constexpr double kMeanLevels = 1.0;

const std::vector<HeifFixture> kFixtures = {
    {.name = "plain"},
    {.name = "odd-size-with-alpha", .size = {61, 37}, .alpha = true},
    {.name = "turned-a-quarter-with-exif", .orientation = heif_orientation_rotate_90_cw, .exif = true},
    {.name = "mirrored", .orientation = heif_orientation_flip_horizontally},
    {.name = "with-colour-profile", .icc = true},
    {.name = "avif", .format = heif_compression_AV1},
    {.name = "grey", .grey = true},
};

// The library's reader drops a HEIF file's alpha and its colour profile; this one keeps them, as
// the loader keeps those of other formats: the pipeline then lays the picture on the background
// and carries the profile as it does for a PNG's.
TEST(HeifReader, FullSizeMatchesTheLibrarysReadingWithinRounding) {
  TempDir dir;
  for (const HeifFixture& fixture : kFixtures) {
    SCOPED_TRACE(fixture.name);
    const fs::path path = dir / (fixture.name + (fixture.format == heif_compression_AV1 ? ".avif" : ".heic"));
    WriteHeif(fixture, path);
    const Magick::Image expected = ReadByLibrary(path);
    const auto loaded = Load(path);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->damage.empty()) << loaded->damage;
    EXPECT_FALSE(loaded->fromEmbeddedThumbnail);
    EXPECT_EQ(loaded->fullSize, SizeOf(expected));
    ASSERT_EQ(SizeOf(loaded->image), SizeOf(expected));
    EXPECT_EQ(loaded->image.matte(), fixture.alpha);
    EXPECT_EQ(loaded->image.depth(), 8u);
    EXPECT_EQ(loaded->image.orientation(), expected.orientation());
    EXPECT_FALSE(loaded->turned);  // libheif stood it upright; its EXIF orientation is not applied again
    std::map<std::string, std::string> profiles = ProfilesOf(expected);
    if (fixture.icc) profiles["icc"] = IccProfile(false);
    EXPECT_EQ(ProfilesOf(loaded->image), profiles);
    const Difference difference = ColourDifference(expected, loaded->image);
    EXPECT_LE(difference.largest, kLargestLevels);
    EXPECT_LE(difference.mean, kMeanLevels);
    if (fixture.alpha) {
      // Opaque at the top, as painted below.
      EXPECT_EQ(loaded->image.pixelColor(3, 3).alphaQuantum(), 0);
      const Magick::Color below = loaded->image.pixelColor(3, fixture.size.height - 1);
      EXPECT_NEAR(below.alphaQuantum(), 65535 - (60 + 3) * 257, 257);
    }
  }
}

TEST(HeifReader, ReducedAsTheLibrarysScaleReducesTheFullPicture) {
  TempDir dir;
  for (const HeifFixture& fixture : kFixtures) {
    SCOPED_TRACE(fixture.name);
    const fs::path path = dir / (fixture.name + (fixture.format == heif_compression_AV1 ? ".avif" : ".heic"));
    WriteHeif(fixture, path);
    const auto whole = Load(path);
    ASSERT_TRUE(whole);
    Magick::Image expected = whole->image;
    const Size to{whole->fullSize.width / 3, whole->fullSize.height / 2};
    Magick::Geometry exact(to.width, to.height);
    exact.aspect(true);
    expected.scale(exact);
    const auto loaded = Load(path, [&](Size) { return to; });
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->fullSize, whole->fullSize);
    ASSERT_EQ(SizeOf(loaded->image), to);
    EXPECT_EQ(ProfilesOf(loaded->image), ProfilesOf(expected));
    EXPECT_LE(test::LargestDifference(expected, loaded->image), 1);
  }
}

TEST(HeifReader, APreviewComesFromTheFilesThumbnailOnlyWhenAskedAndLargeEnough) {
  TempDir dir;
  const fs::path path = dir / "with-thumbnail.heic";
  WriteHeif({.name = "with-thumbnail", .size = {400, 300}, .exif = true, .thumbnailBox = 64}, path);
  struct Case {
    const char* name;
    Size target;
    EmbeddedThumbnails thumbnails;
    bool fromThumbnail;
  };
  const Case cases[] = {
      {"small preview, thumbnails allowed", {48, 36}, EmbeddedThumbnails::UsedWhenLargeEnough, true},
      {"the thumbnail's own size", {64, 48}, EmbeddedThumbnails::UsedWhenLargeEnough, true},
      {"larger than the thumbnail", {100, 75}, EmbeddedThumbnails::UsedWhenLargeEnough, false},
      {"a run's decode", {48, 36}, EmbeddedThumbnails::Ignored, false},
  };
  const Magick::Image primary = ReadByLibrary(path);
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    const auto loaded = Load(path, [&](Size) { return each.target; }, each.thumbnails);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->fromEmbeddedThumbnail, each.fromThumbnail);
    EXPECT_EQ(loaded->fullSize, (Size{400, 300}));
    EXPECT_EQ(SizeOf(loaded->image), each.target);
    // The primary picture's EXIF block, whichever picture was drawn.
    EXPECT_EQ(ProfilesOf(loaded->image), ProfilesOf(primary));
    // Either way it shows the same picture: the quadrants' colours at their centres.
    Magick::Image expected = primary;
    Magick::Geometry exact(each.target.width, each.target.height);
    exact.aspect(true);
    expected.scale(exact);
    for (const auto& [x, y] : {std::pair{1, 1}, std::pair{3, 1}, std::pair{1, 3}, std::pair{3, 3}}) {
      const Magick::ColorRGB want = expected.pixelColor(each.target.width * x / 4, each.target.height * y / 4);
      const Magick::ColorRGB got = loaded->image.pixelColor(each.target.width * x / 4, each.target.height * y / 4);
      EXPECT_NEAR(got.red(), want.red(), 0.06);
      EXPECT_NEAR(got.green(), want.green(), 0.06);
      EXPECT_NEAR(got.blue(), want.blue(), 0.06);
    }
  }
}

TEST(HeifReader, DamagedFilesAreRefusedWithAReason) {
  TempDir dir;
  const fs::path sound = dir / "sound.heic";
  WriteHeif({.name = "sound", .size = {128, 96}}, sound);
  const std::string bytes = ReadText(sound);
  const std::size_t pictureAt = bytes.rfind("mdat") + 4;
  ASSERT_LT(pictureAt, bytes.size());
  std::string scrambled = bytes;
  for (std::size_t at = pictureAt; at < scrambled.size(); ++at) scrambled[at] = static_cast<char>(at * 131 % 251);
  std::string noPicture = bytes.substr(0, pictureAt);
  const std::vector<std::pair<std::string, std::string>> damages = {
      {"file-type-box-only", bytes.substr(0, 32)},
      {"cut-in-its-boxes", bytes.substr(0, bytes.size() / 5)},
      {"cut-before-its-picture", noPicture},
      {"cut-in-its-picture", bytes.substr(0, pictureAt + (bytes.size() - pictureAt) / 2)},
      {"picture-data-scrambled", scrambled},
  };
  for (const auto& [name, damaged] : damages) {
    SCOPED_TRACE(name);
    WriteText(dir / (name + ".heic"), damaged);
    std::string reason;
    const auto loaded = Load(dir / (name + ".heic"), {}, EmbeddedThumbnails::Ignored, &reason);
    // A decoder that made a picture of what it had says so; otherwise the file is refused.
    if (loaded) {
      EXPECT_FALSE(loaded->damage.empty());
    } else {
      EXPECT_FALSE(reason.empty());
    }
  }
}

}  // namespace
}  // namespace kolvane
