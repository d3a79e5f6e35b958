#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <zlib.h>

#include <cstring>
#include <fstream>

#include "engine/decode/image_loader.h"
#include "support/test_support.h"

namespace kolvane {
namespace {

using test::MakeGradientImage;
using test::TempDir;
using test::WriteImage;
using test::WriteText;

// A little-endian baseline TIFF with two uncompressed RGB pages: a 4 x 4 first page, and a
// 4000 x 3000 second page whose pixels lie 1.5 GB into the file (a hole that costs no disk).
void WriteTiffWithAFarSecondPage(const std::filesystem::path& path) {
  constexpr std::uint32_t kFarOffset = 1536u << 20;
  std::string file;
  auto put16 = [&](std::uint16_t v) { file.append(reinterpret_cast<const char*>(&v), 2); };
  auto put32 = [&](std::uint32_t v) { file.append(reinterpret_cast<const char*>(&v), 4); };
  auto entry = [&](std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::uint32_t value) {
    put16(tag);
    put16(type);
    put32(count);
    put32(type == 3 && count == 1 ? value & 0xFFFF : value);
  };
  constexpr std::uint16_t kShort = 3, kLong = 4;
  constexpr std::uint32_t kEntries = 10, kIfdBytes = 2 + kEntries * 12 + 4;
  constexpr std::uint32_t kIfd1 = 8, kIfd2 = kIfd1 + kIfdBytes, kBits = kIfd2 + kIfdBytes, kPixels1 = kBits + 6;
  auto ifd = [&](std::uint32_t width, std::uint32_t height, std::uint32_t pixels, std::uint32_t next) {
    put16(kEntries);
    entry(256, kLong, 1, width);
    entry(257, kLong, 1, height);
    entry(258, kShort, 3, kBits);
    entry(259, kShort, 1, 1);  // no compression
    entry(262, kShort, 1, 2);  // RGB
    entry(273, kLong, 1, pixels);
    entry(277, kShort, 1, 3);
    entry(278, kLong, 1, height);
    entry(279, kLong, 1, width * height * 3);
    entry(284, kShort, 1, 1);
    put32(next);
  };
  file = "II";
  put16(42);
  put32(kIfd1);
  ifd(4, 4, kPixels1, kIfd2);
  ifd(4000, 3000, kFarOffset, 0);
  put16(8), put16(8), put16(8);
  file.append(4 * 4 * 3, '\x80');
  WriteText(path, file);
  ASSERT_EQ(::truncate(path.c_str(), kFarOffset + 4000u * 3000u * 3u), 0);
}

std::string BigEndian32(std::uint32_t value) {
  return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

// A PNG chunk whose length field says `declared` (its data's length unless given).
std::string PngChunk(const std::string& type, const std::string& data, std::optional<std::uint32_t> declared = {}) {
  const std::string typed = type + data;
  const auto crc = static_cast<std::uint32_t>(
      ::crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size())));
  return BigEndian32(declared.value_or(static_cast<std::uint32_t>(data.size()))) + typed + BigEndian32(crc);
}

// The first part (`kept` of its bytes) of a picture written in the format `name` names.
std::string CutShort(const TempDir& dir, Magick::Image picture, const std::string& name, double kept) {
  WriteImage(std::move(picture), dir / name);
  const std::string whole = test::ReadText(dir / name);
  return whole.substr(0, static_cast<std::size_t>(static_cast<double>(whole.size()) * kept));
}

// A picture whose noise keeps its compressed data long, so that a cut leaves rows out.
Magick::Image Noisy(unsigned width, unsigned height, bool progressive = false) {
  Magick::Image picture(Magick::Geometry(width, height), "grey");
  picture.addNoise(Magick::UniformNoise);
  if (progressive) picture.interlaceType(Magick::PlaneInterlace);
  return picture;
}

long PeakResidentKilobytes() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

std::optional<LoadedImage> Load(const std::filesystem::path& path, std::string* reason = nullptr) {
  LoadFailure failure;
  auto loaded = LoadImageFile(path, {}, &failure);
  if (reason) *reason = failure.reason;
  return loaded;
}

TEST(ImageLoader, ReadsTheSupportedFormatsByContent) {
  TempDir dir;
  for (const char* name : {"a.png", "a.gif", "a.bmp", "a.jpg", "a.tif", "a.tga", "a.pcx", "a.psd", "a.sgi"}) {
    WriteImage(MakeGradientImage(20, 10), dir / name);
    const auto loaded = Load(dir / name);
    ASSERT_TRUE(loaded) << name;
    EXPECT_EQ(loaded->image.columns(), 20u) << name;
    EXPECT_EQ(loaded->fullSize, (Size{20, 10})) << name;
  }
  // A picture whose name lies about its format is read by what it holds.
  WriteImage(MakeGradientImage(20, 10), dir / "png-with-jpeg-extension.png");
  std::filesystem::rename(dir / "png-with-jpeg-extension.png", dir / "png-with-jpeg-extension.jpg");
  EXPECT_TRUE(Load(dir / "png-with-jpeg-extension.jpg"));
}

TEST(ImageLoader, RefusesFormatsOutsideTheSupportedOnes) {
  TempDir dir;
  // An SVG can pull other local files into its picture; named .png it must still not be decoded.
  WriteText(dir / "svg-named.png",
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
            "<image href=\"/etc/passwd\" width=\"10\" height=\"10\"/></svg>");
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
  WriteText(dir / "truncated.jpg", bytes.substr(0, bytes.size() / 2));
  // A truncated JPEG decodes with a warning: it loads, with its full size.
  const auto truncated = Load(dir / "truncated.jpg");
  ASSERT_TRUE(truncated);
  EXPECT_EQ(truncated->image.columns(), 200u);
  WriteText(dir / "header-only.jpg", bytes.substr(0, 20));
  EXPECT_FALSE(Load(dir / "header-only.jpg"));

  // A PNG header claiming 100000 x 100000 pixels fails at once instead of filling memory.
  WriteImage(MakeGradientImage(1, 1), dir / "tiny.png");
  std::string png = test::ReadText(dir / "tiny.png");
  const unsigned char side[4] = {0x00, 0x01, 0x86, 0xA0};  // 100000, big-endian
  png.replace(16, 4, reinterpret_cast<const char*>(side), 4);
  png.replace(20, 4, reinterpret_cast<const char*>(side), 4);
  WriteText(dir / "huge-header.png", png);
  std::string reason;
  EXPECT_FALSE(Load(dir / "huge-header.png", &reason));
  EXPECT_FALSE(reason.empty());
}

TEST(ImageLoader, ReadsTheFirstPageOfAMultiPageFile) {
  TempDir dir;
  std::vector<Magick::Image> pages{MakeGradientImage(30, 20), Magick::Image(Magick::Geometry(50, 40), "blue")};
  Magick::writeImages(pages.begin(), pages.end(), (dir / "two-pages.tif").string());
  const auto loaded = Load(dir / "two-pages.tif");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->image.columns(), 30u);
}

TEST(ImageLoader, ReadsTheFirstPageOfALargeMultiPageTiffWithoutTheRest) {
  TempDir dir;
  WriteTiffWithAFarSecondPage(dir / "far-second-page.tif");
  const long peakBefore = PeakResidentKilobytes();
  const auto loaded = Load(dir / "far-second-page.tif");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->fullSize, (Size{4, 4}));
  // Reading the file whole, or decoding the second page, would take well over a gigabyte.
  EXPECT_LT(PeakResidentKilobytes() - peakBefore, 128 * 1024);
}

TEST(ImageLoader, RefusesAFileAboveTheSizeLimitBeforeReadingIt) {
  TempDir dir;
  WriteImage(MakeGradientImage(20, 10), dir / "padded.png");
  ASSERT_EQ(::truncate((dir / "padded.png").c_str(), static_cast<off_t>(kMaxInputFileBytes + 1)), 0);
  std::string reason;
  EXPECT_FALSE(Load(dir / "padded.png", &reason));
  EXPECT_NE(reason.find("larger than 2048 MB"), std::string::npos) << reason;
}

TEST(ImageLoader, LibraryErrorsDoNotNameAFileOfTheirOwn) {
  TempDir dir;
  WriteText(dir / "broken.gif", "GIF89a\x01");
  WriteText(dir / "broken.png", std::string("\x89PNG\r\n\x1a\n", 8) + "garbage follows");
  for (const char* name : {"broken.gif", "broken.png"}) {
    std::string reason;
    EXPECT_FALSE(Load(dir / name, &reason)) << name;
    EXPECT_FALSE(reason.empty()) << name;
    EXPECT_EQ(reason.find("input"), std::string::npos) << reason;
    EXPECT_EQ(reason.find("kolvane"), std::string::npos) << reason;
  }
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
  const auto loaded = LoadImageFile(dir / "big.jpg", [](Size) { return Size{400, 300}; });
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->fullSize, (Size{1600, 1200}));
  EXPECT_EQ(loaded->image.columns(), 400u);
  EXPECT_EQ(loaded->image.rows(), 300u);
}

// A decode whose result is no longer wanted stops at the next batch of rows, and says so: the
// reduced readers and the library's own coders alike.
TEST(ImageLoader, ADecodeStopsWhenToldTo) {
  TempDir dir;
  for (const char* name : {"big.png", "big.jpg", "progressive.jpg", "big.tif", "big.bmp"}) {
    Magick::Image picture = MakeGradientImage(1200, 900);
    if (std::string(name) == "progressive.jpg") picture.interlaceType(Magick::PlaneInterlace);
    WriteImage(picture, dir / name);
    const DecodeTarget quarter = [](Size) { return Size{300, 225}; };
    int asked = 0;
    LoadFailure failure;
    const auto goingOn = LoadImageFile(dir / name, quarter, &failure, [&] { return ++asked > 0; });
    ASSERT_TRUE(goingOn) << name;
    EXPECT_FALSE(failure.abandoned) << name;
    const int askedForAll = asked;
    EXPECT_GT(askedForAll, 10) << name;  // asked again and again while the rows come

    asked = 0;
    const auto stopped = LoadImageFile(dir / name, quarter, &failure, [&] { return ++asked < 3; });
    EXPECT_FALSE(stopped) << name;
    EXPECT_TRUE(failure.abandoned) << name;
    EXPECT_EQ(asked, 3) << name;  // not asked again once told to stop
  }
}

// A file that ends early or holds damaged data gives what its decoder made of it, with the damage
// named; one with nothing to give is refused with the same reason. A PNG chunk that claims more
// than the file holds never reaches a decoder, which would allocate what it claims.
TEST(ImageLoader, AFileCutShortIsReadAsFarAsItGoesAndSaysSo) {
  TempDir dir;
  const std::string signature = "\x89PNG\r\n\x1a\n";
  const std::string header = PngChunk("IHDR", BigEndian32(8) + BigEndian32(8) + std::string("\x08\x02\x00\x00\x00", 5));
  WriteImage(MakeGradientImage(40, 30), dir / "sound.png");
  const std::string soundPng = test::ReadText(dir / "sound.png");
  const std::string pngBeforeItsEnd = soundPng.substr(0, soundPng.size() - 12);
  struct Case {
    std::string name;
    std::string bytes;
    bool loads;
    std::string damage;  // what the damage (or the refusal) says; empty for a sound file
  };
  const std::vector<Case> cases = {
      {"sound.png", soundPng, true, ""},
      {"cut-baseline.jpg", CutShort(dir, Noisy(300, 200), "whole.jpg", 0.6), true, "Premature end of JPEG file"},
      {"cut-progressive.jpg", CutShort(dir, Noisy(300, 200, true), "whole.jpg", 0.6), true,
       "Premature end of JPEG file"},
      {"cut-in-picture.png", CutShort(dir, Noisy(300, 200), "whole.png", 0.6), false, "the file was cut short"},
      {"text-claims-2-gb.png", signature + header + BigEndian32(0x7FFFFFFF) + "tEXtComment" + std::string(15, '\0'),
       false, "the file was cut short"},
      {"text-after-picture-claims-2-gb.png",
       pngBeforeItsEnd + BigEndian32(0x7FFFFFFF) + "tEXtComment" + std::string(7, '\0'), true,
       "the file was cut short"},
  };
  ASSERT_EQ(cases[4].bytes.size(), 63u);
  for (const Case& c : cases) {
    WriteText(dir / c.name, c.bytes);
    for (const bool reduced : {false, true}) {
      const std::string what = c.name + (reduced ? " reduced" : "");
      LoadFailure failure;
      const DecodeTarget target = reduced ? DecodeTarget([](Size full) {
        return Size{full.width / 2, full.height / 2};
      })
                                          : DecodeTarget();
      const auto loaded = LoadImageFile(dir / c.name, target, &failure);
      ASSERT_EQ(bool(loaded), c.loads) << what << ": " << failure.reason;
      if (loaded) {
        EXPECT_EQ(loaded->damage, c.damage) << what;
      } else {
        EXPECT_EQ(failure.reason, c.damage) << what;
      }
    }
  }
}

// The size a header declares is held to the limits before anything is decoded: a WebP animation
// of a few hundred bytes on a canvas of 927 megapixels; a small progressive JPEG claiming
// 60000 x 60000, whose data ends long before that, is not decoded into a blank picture either.
TEST(ImageLoader, ADeclaredSizeBeyondTheLimitsIsRefusedBeforeDecoding) {
  TempDir dir;
  std::vector<Magick::Image> frames{Magick::Image(Magick::Geometry(3, 3), "red"),
                                    Magick::Image(Magick::Geometry(3, 3), "blue")};
  for (Magick::Image& frame : frames) frame.animationDelay(10);
  frames.front().magick("WEBP");
  Magick::Blob animation;
  Magick::writeImages(frames.begin(), frames.end(), &animation);
  std::string webp(static_cast<const char*>(animation.data()), animation.length());
  ASSERT_EQ(webp.substr(12, 4), "VP8X");
  constexpr std::size_t kCanvasAt = 24;
  for (auto [at, side] : {std::pair{kCanvasAt, 9460137u}, std::pair{kCanvasAt + 3, 98u}}) {
    for (int i = 0; i < 3; ++i) webp[at + i] = static_cast<char>((side - 1) >> (8 * i));
  }
  WriteText(dir / "canvas-of-927-megapixels.webp", webp);

  WriteImage(Noisy(64, 64, true), dir / "small.jpg");
  std::string jpeg = test::ReadText(dir / "small.jpg");
  const std::size_t frame = jpeg.find("\xFF\xC2");
  ASSERT_NE(frame, std::string::npos);
  jpeg.replace(frame + 5, 4, "\xEA\x60\xEA\x60");  // 60000 x 60000
  WriteText(dir / "claims-60000-square.jpg", jpeg);

  for (const bool reduced : {false, true}) {
    const DecodeTarget target = reduced ? DecodeTarget([](Size) { return Size{64, 64}; }) : DecodeTarget();
    LoadFailure failure;
    EXPECT_FALSE(LoadImageFile(dir / "canvas-of-927-megapixels.webp", target, &failure));
    EXPECT_NE(failure.reason.find("9460137 x 98 pixels"), std::string::npos) << failure.reason;

    EXPECT_FALSE(LoadImageFile(dir / "claims-60000-square.jpg", target, &failure));
    EXPECT_NE(failure.reason.find("60000 x 60000 pixels"), std::string::npos) << failure.reason;
  }
}

}  // namespace
}  // namespace kolvane
