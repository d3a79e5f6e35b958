// WebP, HEIC/HEIF, AVIF and JPEG 2000 through the loader: read by their content, only the first
// picture of a sequence or collection, and the same refusals as the older formats.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/decode/colour_management.h"
#include "engine/decode/image_loader.h"
#include "engine/decode/supported_images.h"
#include "support/test_support.h"

namespace kolvane {
namespace {

namespace fs = std::filesystem;
using test::MakeGradientImage;
using test::ReadText;
using test::TempDir;
using test::WriteImage;
using test::WriteText;

// The library has no coder named after ".heif": such files are HEIC to it.
std::string LibraryTarget(const fs::path& path) {
  return path.extension() == ".heif" ? "HEIC:" + path.string() : path.string();
}

void WriteFrames(std::vector<Magick::Image> frames, const fs::path& path) {
  Magick::writeImages(frames.begin(), frames.end(), LibraryTarget(path), /*adjoin=*/true);
}

std::optional<LoadedImage> Load(const fs::path& path, std::string* reason = nullptr) {
  LoadFailure failure;
  auto loaded = LoadImageFile(path, {}, &failure);
  if (reason) *reason = failure.reason;
  return loaded;
}

// In RGB, as the conversion's steps see it.
Magick::ColorRGB CentreColour(Magick::Image image) {
  ConvertToRgbModel(image);
  return image.pixelColor(image.columns() / 2, image.rows() / 2);
}

const std::vector<std::string> kModernExtensions = {".webp", ".heic", ".heif", ".avif", ".jp2", ".j2k"};

TEST(ModernFormats, AreSupportedAndReadByContentWhateverTheirExtension) {
  TempDir dir;
  for (const std::string& extension : kModernExtensions) {
    SCOPED_TRACE(extension);
    EXPECT_TRUE(IsSupportedImage("photo" + extension));
    const fs::path path = dir / ("a" + extension);
    WriteFrames({MakeGradientImage(20, 10)}, path);
    const auto loaded = Load(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->fullSize, (Size{20, 10}));
    EXPECT_EQ(loaded->image.columns(), 20u);
    // Under another format's extension the content still decides.
    const fs::path misnamed = dir / ("misnamed-" + extension.substr(1) + (extension == ".jp2" ? ".webp" : ".jp2"));
    fs::copy_file(path, misnamed);
    const auto misnamedLoaded = Load(misnamed);
    ASSERT_TRUE(misnamedLoaded);
    EXPECT_EQ(misnamedLoaded->fullSize, (Size{20, 10}));
  }
  EXPECT_FALSE(IsSupportedImage("clip.jxl"));
  EXPECT_FALSE(IsSupportedImage("clip.j2c"));
}

TEST(ModernFormats, OnlyTheFirstPictureOfASequenceOrCollectionIsRead) {
  TempDir dir;
  // An animated WebP and a HEIF collection of two pictures (the first is the primary one).
  for (const char* name : {"animated.webp", "collection.heic"}) {
    SCOPED_TRACE(name);
    WriteFrames({Magick::Image(Magick::Geometry(30, 20), "red"), Magick::Image(Magick::Geometry(30, 20), "blue")},
                dir / name);
    const auto loaded = Load(dir / name);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->fullSize, (Size{30, 20}));
    const Magick::ColorRGB centre = CentreColour(loaded->image);
    EXPECT_GT(centre.red(), 0.9);
    EXPECT_LT(centre.blue(), 0.1);
  }
}

TEST(ModernFormats, OtherFormatsDisguisedUnderTheirExtensionsAreRefused) {
  TempDir dir;
  const std::vector<std::pair<std::string, std::string>> disguises = {
      {"svg", "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\">"
              "<image href=\"file:///etc/passwd\" width=\"8\" height=\"8\"/></svg>\n"},
      {"postscript", "%!PS-Adobe-3.0\n(/etc/passwd) (r) file pop\nnewpath 0 0 moveto showpage\n"},
      {"mvg", "push graphic-context\nviewbox 0 0 8 8\nimage over 0,0 8,8 'text:/etc/passwd'\npop graphic-context\n"},
  };
  for (const std::string& extension : kModernExtensions) {
    for (const auto& [kind, content] : disguises) {
      SCOPED_TRACE(kind + extension);
      WriteText(dir / (kind + extension), content);
      std::string reason;
      EXPECT_FALSE(Load(dir / (kind + extension), &reason));
      EXPECT_FALSE(reason.empty());
    }
  }
}

// A JPEG 2000 code stream whose header claims 70000 x 70000 pixels: refused by the side limit
// before its pixels are allocated.
TEST(ModernFormats, SizeLimitsHoldForJpeg2000) {
  TempDir dir;
  WriteImage(MakeGradientImage(16, 16), dir / "small.j2k");
  std::string stream = ReadText(dir / "small.j2k");
  // SOC, then SIZ: marker, length, capabilities, then width, height, offsets, tile width and height.
  ASSERT_EQ(stream.substr(0, 4), std::string("\xFF\x4F\xFF\x51"));
  constexpr std::size_t kWidthAt = 8, kHeightAt = 12, kTileWidthAt = 24, kTileHeightAt = 28;
  for (std::size_t at : {kWidthAt, kHeightAt, kTileWidthAt, kTileHeightAt}) {
    stream.replace(at, 4, std::string("\x00\x01\x11\x70", 4));  // 70000, big-endian
  }
  WriteText(dir / "huge.j2k", stream);
  std::string reason;
  EXPECT_FALSE(Load(dir / "huge.j2k", &reason));
  EXPECT_FALSE(reason.empty());
}

}  // namespace
}  // namespace kolvane
