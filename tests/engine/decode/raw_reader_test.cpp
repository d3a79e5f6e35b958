// Camera RAW files developed through LibRaw, on DNGs written by hand: the size, the turn by the
// camera's orientation, the colours under the camera's white balance, the half-size read when the
// target allows it, and a damaged file reported rather than a crash.

#include "engine/decode/raw_reader.h"

#include <Magick++.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/decode/image_loader.h"
#include "engine/decode/supported_images.h"
#include "fuzz/tiny_dng.h"
#include "support/test_support.h"

namespace kolvane {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// The sensor is wider than tall, so a quarter turn shows up as the sides swapping, with 64 x 48
// becoming 48 x 64.
constexpr std::uint32_t kSensorWidth = 64;
constexpr std::uint32_t kSensorHeight = 48;

// The left half red, the right half blue, as the sensor holds them.
tinydng::Rgb RedLeftBlueRight(std::uint32_t x, std::uint32_t) {
  // Each colour leads the other two channels by 3000 to 400. That leaves room for white balance
  // and demosaicing to move the values while Reddish and Bluish still hold.
  return x < kSensorWidth / 2 ? tinydng::Rgb{3000, 400, 400} : tinydng::Rgb{400, 400, 3000};
}

// The orientation goes to tinydng::Write unchanged, and the resulting bytes are written under the
// temporary directory.
fs::path WriteDng(const TempDir& dir, const std::string& name, int orientation) {
  const fs::path path = dir / name;
  test::WriteText(path, tinydng::Write(kSensorWidth, kSensorHeight, RedLeftBlueRight, orientation));
  return path;
}

struct Pixel {
  double r, g, b;
};

// Fractions of the width and height are mapped to a pixel by truncation: on 64 columns, 0.25 gives
// column 15 (0.25 x 63 = 15.75) and 0.75 gives column 47. ColorRGB returns its channels as
// fractions of full scale, from 0 to 1.
Pixel At(const Magick::Image& image, double xFraction, double yFraction) {
  const Magick::ColorRGB colour = image.pixelColor(static_cast<ssize_t>(xFraction * (image.columns() - 1)),
                                                   static_cast<ssize_t>(yFraction * (image.rows() - 1)));
  return {colour.red(), colour.green(), colour.blue()};
}

// The 0.3 margins are on that 0 to 1 scale, so a channel must lead both others by nearly a third
// of the full range, and a washed-out or mixed pixel fails.
bool Reddish(Pixel p) { return p.r > p.g + 0.3 && p.r > p.b + 0.3; }
bool Bluish(Pixel p) { return p.b > p.r + 0.3 && p.b > p.g + 0.3; }

enum class RedSide { Left, Right, Top, Bottom };

// Each case gives the orientation code the file is written with, whether the loader should stand
// the picture upright or keep the stored layout, the expected size, and the side the red half
// should end up on.
struct OrientationCase {
  const char* name;
  int orientation;
  LoadOrientation load;
  Size size;
  RedSide red;
};

class RawOrientation : public testing::TestWithParam<OrientationCase> {};

TEST_P(RawOrientation, DevelopsUprightInTheScenesColours) {
  const OrientationCase& c = GetParam();
  TempDir dir;
  LoadFailure failure;
  // No target callback is given, so each picture develops at full size, and only the load
  // orientation differs between cases.
  const auto loaded = LoadImageFile(WriteDng(dir, std::string(c.name) + ".dng", c.orientation), {}, &failure, {},
                                    c.load);
  ASSERT_TRUE(loaded) << failure.reason;
  EXPECT_EQ(loaded->image.columns(), c.size.width);
  EXPECT_EQ(loaded->image.rows(), c.size.height);
  EXPECT_EQ(loaded->fullSize.width, c.size.width);
  EXPECT_EQ(loaded->fullSize.height, c.size.height);
  // A picture counts as turned only when the loader was asked for it upright and the file's code
  // is not 1; AsStored never turns it.
  EXPECT_EQ(loaded->turned, c.load == LoadOrientation::Upright && c.orientation != 1);
  EXPECT_TRUE(loaded->damage.empty()) << loaded->damage;
  // The middle of each half, away from the edge the demosaicing blurs.
  Pixel redHalf{}, blueHalf{};
  switch (c.red) {
    case RedSide::Left: redHalf = At(loaded->image, 0.25, 0.5), blueHalf = At(loaded->image, 0.75, 0.5); break;
    case RedSide::Right: redHalf = At(loaded->image, 0.75, 0.5), blueHalf = At(loaded->image, 0.25, 0.5); break;
    case RedSide::Top: redHalf = At(loaded->image, 0.5, 0.25), blueHalf = At(loaded->image, 0.5, 0.75); break;
    case RedSide::Bottom: redHalf = At(loaded->image, 0.5, 0.75), blueHalf = At(loaded->image, 0.5, 0.25); break;
  }
  EXPECT_TRUE(Reddish(redHalf)) << redHalf.r << " " << redHalf.g << " " << redHalf.b;
  EXPECT_TRUE(Bluish(blueHalf)) << blueHalf.r << " " << blueHalf.g << " " << blueHalf.b;
}

// The codes follow TIFF/EXIF: 3 is upside down, so red moves to the right; 6 needs a clockwise
// quarter turn, which carries the left half to the top; 8 needs an anticlockwise one, which
// carries it to the bottom. With code 6 kept as stored, the sensor layout is left as it is.
INSTANTIATE_TEST_SUITE_P(
    Orientations, RawOrientation,
    testing::Values(OrientationCase{"level", 1, LoadOrientation::Upright, {64, 48}, RedSide::Left},
                    OrientationCase{"upside_down", 3, LoadOrientation::Upright, {64, 48}, RedSide::Right},
                    OrientationCase{"turned_clockwise", 6, LoadOrientation::Upright, {48, 64}, RedSide::Top},
                    OrientationCase{"turned_anticlockwise", 8, LoadOrientation::Upright, {48, 64}, RedSide::Bottom},
                    OrientationCase{"kept_as_stored", 6, LoadOrientation::AsStored, {64, 48}, RedSide::Left}),
    [](const testing::TestParamInfo<OrientationCase>& info) { return std::string(info.param.name); });

TEST(RawReader, DevelopsAtHalfSizeOnlyWhenTheTargetAllowsIt) {
  TempDir dir;
  // Code 6 makes the upright picture 48 x 64 even though the sensor is 64 x 48, and the upright
  // size is what the callback must be offered.
  const fs::path path = WriteDng(dir, "turned.dng", 6);
  struct Case {
    Size target;
    Size decoded;
  };
  // The target speaks of the upright picture, 48 x 64.
  for (const Case& c : {Case{{24, 32}, {24, 32}}, Case{{20, 20}, {24, 32}}, Case{{30, 32}, {48, 64}}}) {
    Size asked{};
    LoadFailure failure;
    // A target of 24 x 32 is exactly half of 48 x 64, so a half-size read is enough. A target of
    // 20 x 20 is smaller still and still gets the half-size 24 x 32, with no further reduction. A
    // target of 30 x 32 needs more width than half gives, so the full 48 x 64 is developed.
    const auto loaded = LoadImageFile(path, [&](Size full) {
      asked = full;
      return c.target;
    }, &failure);
    ASSERT_TRUE(loaded) << failure.reason;
    // The callback sees the upright size, not the sensor's 64 x 48.
    EXPECT_EQ(asked.width, 48u);
    EXPECT_EQ(asked.height, 64u);
    EXPECT_EQ(loaded->image.columns(), c.decoded.width) << "target " << c.target.width << "x" << c.target.height;
    EXPECT_EQ(loaded->image.rows(), c.decoded.height);
    // fullSize stays at the upright full size even when a half-size read was taken.
    EXPECT_EQ(loaded->fullSize.width, 48u);
    EXPECT_EQ(loaded->fullSize.height, 64u);
    // At every decoded size, red must be on top after the turn.
    EXPECT_TRUE(Reddish(At(loaded->image, 0.5, 0.25)));
  }
}

TEST(RawReader, DamagedOrForeignFilesAreReportedNotACrash) {
  TempDir dir;
  // The file is written level, with the default orientation, and each damaged variant below is a
  // copy of these bytes.
  const std::string whole = tinydng::Write(kSensorWidth, kSensorHeight, RedLeftBlueRight);
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::string badDirectory = whole;
  badDirectory[4] = '\x7F';  // the first directory far past the end
  // In a TIFF, the 8-byte header is followed by a 2-byte entry count and then 12-byte entries
  // whose value field starts 8 bytes in. That puts the second and third entries' values at offsets
  // 30 and 42.
  std::string hugeSides = whole;
  // ImageWidth and ImageLength (the 2nd and 3rd entries' values) set to 65535 x 65535.
  for (std::size_t at : {8 + 2 + 12 + 8, 8 + 2 + 24 + 8}) hugeSides[at] = hugeSides[at + 1] = '\xFF';
  for (const Case& c : {Case{"empty.dng", ""}, Case{"header_only.dng", whole.substr(0, 8)},
                        Case{"directory_cut.dng", whole.substr(0, 120)}, Case{"bad_directory.dng", badDirectory},
                        Case{"huge_sides.dng", hugeSides}, Case{"text.nef", "not a raw file at all"}}) {
    const fs::path path = dir / c.name;
    test::WriteText(path, c.bytes);
    LoadFailure failure;
    // Each file must be refused with a reason, whether its bytes are missing, cut inside the
    // directory, pointing elsewhere, claiming impossible sides, or not a TIFF at all under a raw
    // extension.
    EXPECT_FALSE(LoadImageFile(path, {}, &failure)) << c.name;
    EXPECT_FALSE(failure.reason.empty()) << c.name;
  }
  // Cut inside the pixels: the picture as far as it was read, told as damaged.
  const fs::path cut = dir / "pixels_cut.dng";
  // Keeping half the bytes cuts the file inside the pixel data, and the load is still expected to
  // succeed with what was read before the cut.
  test::WriteText(cut, whole.substr(0, whole.size() / 2));
  LoadFailure failure;
  const auto loaded = LoadImageFile(cut, {}, &failure);
  ASSERT_TRUE(loaded) << failure.reason;
  EXPECT_EQ(loaded->damage, "the file was cut short");
  // Only a point in the upper left, in the early rows, is held to its colour.
  EXPECT_TRUE(Reddish(At(loaded->image, 0.25, 0.2)));
}

TEST(RawReader, RawExtensionsAreListedInAnyCase) {
  // The mixed-case extensions check that case is ignored.
  for (const char* name : {"a.cr2", "a.CR3", "a.nef", "a.ARW", "a.dng", "a.orf", "a.Rw2", "a.raf", "a.pef"}) {
    EXPECT_TRUE(IsSupportedImage(name)) << name;
    // The dot in the folder name must not be taken for the file's extension.
    EXPECT_TRUE(IsCameraRawName(std::string("folder.x/") + name)) << name;
  }
  // A bare word with no dot, and a raw extension on a folder rather than on the file, are not raw
  // names.
  for (const char* name : {"a.tif", "a.jpg", "dng", "a.dng/b"}) EXPECT_FALSE(IsCameraRawName(name)) << name;
}

}  // namespace
}  // namespace kolvane
