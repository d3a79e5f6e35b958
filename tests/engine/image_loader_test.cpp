/*
 * Checks the loader that opens a picture file: formats recognised by their bytes rather than their
 * names, refusal of formats outside the supported set and of non-regular files, file names taken
 * literally, damaged or oversized input, multi-page files, and reduced JPEG decoding. Each test
 * writes its files into a fresh temporary folder and calls LoadImageFile, mostly through the Load
 * wrapper, which asks for no reduction.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "engine/image_loader.h"
#include "support/test_support.h"

namespace kolvane {
namespace {

using test::MakeGradientImage;
using test::TempDir;
using test::WriteImage;
using test::WriteText;

// Passing an empty reduction callback asks for the whole picture. When a reason is wanted, the
// failure's text is copied out whether or not loading succeeded, so on success it is whatever
// LoadFailure starts with.
std::optional<LoadedImage> Load(const std::filesystem::path& path, std::string* reason = nullptr) {
  LoadFailure failure;
  auto loaded = LoadImageFile(path, {}, &failure);
  if (reason) *reason = failure.reason;
  return loaded;
}

TEST(ImageLoader, ReadsTheSupportedFormatsByContent) {
  TempDir dir;
  // Each name's extension makes WriteImage store that format, so every supported format is written
  // and read back once at 20 x 10.
  for (const char* name : {"a.png", "a.gif", "a.bmp", "a.jpg", "a.tif", "a.tga", "a.pcx", "a.psd", "a.sgi"}) {
    WriteImage(MakeGradientImage(20, 10), dir / name);
    const auto loaded = Load(dir / name);
    ASSERT_TRUE(loaded) << name;
    EXPECT_EQ(loaded->image.columns(), 20u) << name;
    EXPECT_EQ(loaded->fullSize, (Size{20, 10})) << name;
  }
  // A picture whose name lies about its format is read by what it holds.
  WriteImage(MakeGradientImage(20, 10), dir / "png-with-jpeg-extension.png");
  // The rename happens after writing, so the file holds PNG bytes under a .jpg name.
  std::filesystem::rename(dir / "png-with-jpeg-extension.png", dir / "png-with-jpeg-extension.jpg");
  EXPECT_TRUE(Load(dir / "png-with-jpeg-extension.jpg"));
}

TEST(ImageLoader, RefusesFormatsOutsideTheSupportedOnes) {
  TempDir dir;
  // An SVG can pull other local files into its picture; named .png it must still not be decoded.
  WriteText(dir / "svg-named.png",
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
            "<image href=\"/etc/passwd\" width=\"10\" height=\"10\"/></svg>");
  // A tiny but valid plain PPM, refused although the image library could decode it.
  WriteText(dir / "ppm-named.jpg", "P3 1 1 255 0 0 0\n");
  WriteText(dir / "text.gif", "just some words");
  for (const char* name : {"svg-named.png", "ppm-named.jpg", "text.gif"}) {
    std::string reason;
    EXPECT_FALSE(Load(dir / name, &reason)) << name;
    EXPECT_FALSE(reason.empty()) << name;
  }
}

TEST(ImageLoader, ReadsOnlyRegularFiles) {
  TempDir dir;
  // Opening a FIFO for reading blocks until a writer appears, so the loader has to check the file
  // type before it opens the file.
  ASSERT_EQ(::mkfifo((dir / "fifo.png").c_str(), 0600), 0);
  std::string reason;
  EXPECT_FALSE(Load(dir / "fifo.png", &reason));  // must not hang waiting for a writer
  EXPECT_EQ(reason, "not a regular file");
  std::filesystem::create_directory(dir / "folder.png");
  EXPECT_FALSE(Load(dir / "folder.png"));
  EXPECT_FALSE(Load(dir / "missing.png"));
  WriteText(dir / "empty.png", "");
  EXPECT_FALSE(Load(dir / "empty.png"));
}

TEST(ImageLoader, TakesSpecialCharactersInNamesLiterally) {
  TempDir dir;
  WriteImage(MakeGradientImage(20, 10), dir / "plain.png");
  // Each name holds characters the image library could read as a format prefix, frame selection,
  // printf pattern, glob or list file. Each is a copy of plain.png and must load as that file.
  for (const char* name : {"with:colon.png", "frame[0].png", "counter%d.png", "star*.png", "png:fake.png", "@list.png"}) {
    std::filesystem::copy_file(dir / "plain.png", dir / name);
    EXPECT_TRUE(Load(dir / name)) << name;
  }
  // A name that would be a pattern for the library must not reach another file.
  EXPECT_FALSE(Load(dir / "*.png"));
}

TEST(ImageLoader, TruncatedAndOversizedFilesFailOrLoadCleanly) {
  TempDir dir;
  WriteImage(MakeGradientImage(200, 200), dir / "whole.jpg");
  std::string bytes = test::ReadText(dir / "whole.jpg");
  // Only the first half of the bytes is kept, so the entropy-coded data ends early.
  WriteText(dir / "truncated.jpg", bytes.substr(0, bytes.size() / 2));
  // A truncated JPEG decodes with a warning: it loads, with its full size.
  const auto truncated = Load(dir / "truncated.jpg");
  ASSERT_TRUE(truncated);
  EXPECT_EQ(truncated->image.columns(), 200u);
  WriteText(dir / "header-only.jpg", bytes.substr(0, 20));
  // Twenty bytes keep little more than the start of the header, which is too little to decode.
  EXPECT_FALSE(Load(dir / "header-only.jpg"));

  // A PNG header claiming 100000 x 100000 pixels fails at once instead of filling memory.
  WriteImage(MakeGradientImage(1, 1), dir / "tiny.png");
  std::string png = test::ReadText(dir / "tiny.png");
  const unsigned char side[4] = {0x00, 0x01, 0x86, 0xA0};  // 100000, big-endian
  // A PNG's IHDR chunk follows the 8-byte signature and its 8-byte length and type, so the width
  // is at byte offset 16 and the height at 20.
  png.replace(16, 4, reinterpret_cast<const char*>(side), 4);
  png.replace(20, 4, reinterpret_cast<const char*>(side), 4);
  WriteText(dir / "huge-header.png", png);
  std::string reason;
  EXPECT_FALSE(Load(dir / "huge-header.png", &reason));
  EXPECT_FALSE(reason.empty());
}

TEST(ImageLoader, ReadsTheFirstPageOfAMultiPageFile) {
  TempDir dir;
  // The pages differ in size, so the width read back shows which page was taken.
  std::vector<Magick::Image> pages{MakeGradientImage(30, 20), Magick::Image(Magick::Geometry(50, 40), "blue")};
  Magick::writeImages(pages.begin(), pages.end(), (dir / "two-pages.tif").string());
  const auto loaded = Load(dir / "two-pages.tif");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->image.columns(), 30u);
}

TEST(ImageLoader, KeepsTheFullSizePictureOfAPhotoCd) {
  TempDir dir;
  WriteImage(MakeGradientImage(768, 512), dir / "photo.pcd");
  const auto loaded = Load(dir / "photo.pcd");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->image.columns(), 768u);
  EXPECT_EQ(loaded->image.rows(), 512u);
}

TEST(ImageLoader, DecodesAJpegReducedWhenAskedFor) {
  TempDir dir;
  WriteImage(MakeGradientImage(1600, 1200), dir / "big.jpg");
  // The callback receives the full size and returns the smallest size wanted. The JPEG decoder may
  // scale down to any size that still covers it, while fullSize still reports the stored size.
  const auto loaded = LoadImageFile(dir / "big.jpg", [](Size) { return Size{400, 300}; });
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->fullSize, (Size{1600, 1200}));
  EXPECT_GE(loaded->image.columns(), 400u);
  EXPECT_LT(loaded->image.columns(), 1600u);
}

}  // namespace
}  // namespace kolvane
