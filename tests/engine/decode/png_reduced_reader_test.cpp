// The PNG read reduced while it decodes against the library's reader followed by its scale: the
// same samples (within 1 in 16 bits), the same attributes, and the same outcome for broken files.

#include "engine/decode/png_reduced_reader.h"

#include <Magick++.h>
#include <gtest/gtest.h>
#include <png.h>

#include <zlib.h>

#include <csetjmp>
#include <map>
#include <random>

#include "engine/decode/image_loader.h"
#include "reduced_read_expectations.h"
#include "support/test_support.h"

namespace kolvane {
namespace {

namespace fs = std::filesystem;
using test::ExpectLoadedAsTheLibrary;
using test::IccProfile;
using test::ProfilesOf;
using test::TempDir;

struct PngFixture {
  Size size;
  int colourType;
  int bitDepth;
  bool transparentColour = false;  // a tRNS chunk: one colour, or palette entries, made transparent
  bool interlaced = false;
};

std::string Describe(const PngFixture& f) {
  return std::to_string(f.size.width) + "x" + std::to_string(f.size.height) + " type " + std::to_string(f.colourType) +
         " depth " + std::to_string(f.bitDepth) + (f.transparentColour ? " tRNS" : "") +
         (f.interlaced ? " Adam7" : "");
}

// What goes into a file besides the pixels.
struct PngExtras {
  std::vector<png_color> palette;
  std::vector<png_byte> paletteAlpha;
  png_color_16 transparent{};
  std::vector<std::pair<std::string, std::string>> textBefore;  // key, text: before the picture data
  std::vector<std::pair<std::string, std::string>> textAfter;   // ... and after it
  std::string iccProfile;
  bool resolution = false;
  bool gamma = false;
};

std::uint32_t BigEndian32(const std::string& bytes) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
  return std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3];
}

std::string BigEndian32Bytes(std::uint32_t value) {
  return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

void AppendBytes(png_structp png, png_bytep data, std::size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

std::vector<png_text> TextChunks(const std::vector<std::pair<std::string, std::string>>& texts) {
  std::vector<png_text> chunks;
  for (const auto& [key, text] : texts) {
    png_text chunk{};
    chunk.compression = text.size() > 64 ? PNG_TEXT_COMPRESSION_zTXt : PNG_TEXT_COMPRESSION_NONE;
    chunk.key = const_cast<char*>(key.c_str());
    chunk.text = const_cast<char*>(text.c_str());
    chunk.text_length = text.size();
    chunks.push_back(chunk);
  }
  return chunks;
}

// libpng jumps back here on an error; nothing with a destructor lives in this frame.
bool EncodePng(png_structp png, png_infop info, png_infop end, const PngFixture& f, const PngExtras& extras,
               png_bytepp rows, std::vector<png_text>& before, std::vector<png_text>& after, std::string* out) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, out, AppendBytes, nullptr);
  png_set_compression_level(png, 1);  // noise does not pack; the fixtures are made quickly
  png_set_IHDR(png, info, f.size.width, f.size.height, f.bitDepth, f.colourType,
               f.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!extras.palette.empty()) {
    png_set_PLTE(png, info, extras.palette.data(), static_cast<int>(extras.palette.size()));
  }
  if (f.transparentColour) {
    png_set_tRNS(png, info, extras.paletteAlpha.empty() ? nullptr : extras.paletteAlpha.data(),
                 static_cast<int>(extras.paletteAlpha.size()), &extras.transparent);
  }
  if (extras.resolution) png_set_pHYs(png, info, 2835, 3780, PNG_RESOLUTION_METER);
  if (extras.gamma) png_set_gAMA(png, info, 1.0 / 2.2);
  if (!extras.iccProfile.empty()) {
    png_set_iCCP(png, info, "profile", PNG_COMPRESSION_TYPE_BASE,
                 reinterpret_cast<png_const_bytep>(extras.iccProfile.data()),
                 static_cast<png_uint_32>(extras.iccProfile.size()));
  }
  if (!before.empty()) png_set_text(png, info, before.data(), static_cast<int>(before.size()));
  png_write_info(png, info);
  png_set_interlace_handling(png);
  png_write_image(png, rows);
  if (!after.empty()) png_set_text(png, end, after.data(), static_cast<int>(after.size()));
  png_write_end(png, end);
  return true;
}

// A picture with smooth ramps, fine noise and, with alpha, every kind of transparency, so that the
// reduction has something to average. Samples are written packed, as PNG stores them.
std::string MakePng(const PngFixture& f, PngExtras extras = {}, unsigned seed = 7) {
  std::mt19937 random(seed);
  const int maxSample = (1 << f.bitDepth) - 1;
  const bool palette = f.colourType == PNG_COLOR_TYPE_PALETTE;
  const int channels = palette ? 1 : f.colourType == PNG_COLOR_TYPE_GRAY ? 1 : f.colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                             : f.colourType == PNG_COLOR_TYPE_RGB   ? 3 : 4;
  const bool alpha = f.colourType & PNG_COLOR_MASK_ALPHA;
  if (palette) {
    for (int i = 0; i <= maxSample; ++i) {
      extras.palette.push_back({static_cast<png_byte>(random()), static_cast<png_byte>(random()),
                                static_cast<png_byte>(random())});
      if (f.transparentColour) extras.paletteAlpha.push_back(static_cast<png_byte>(i % 3 == 0 ? 0 : random()));
    }
  }
  // A transparent colour that the picture uses often: the picture's samples all come from few values.
  const int few = std::min(maxSample, 3);
  auto sampleAt = [&](std::uint32_t x, std::uint32_t y, int channel) -> int {
    if (f.transparentColour && !palette) return int(random() % (few + 1)) * (maxSample / few);
    if (alpha && channel == channels - 1) {
      const int kind = int(random() % 4);
      return kind == 0 ? 0 : kind == 1 ? maxSample : int(random() % (maxSample + 1));
    }
    const double ramp = (double(x) / f.size.width + double(y) / f.size.height + channel * 0.3) / 2.6;
    const int noise = int(random() % (maxSample / 8 + 1));
    return std::min(maxSample, int(ramp * maxSample) + noise);
  };
  extras.transparent = {0, static_cast<png_uint_16>(maxSample / few), static_cast<png_uint_16>(maxSample / few),
                        static_cast<png_uint_16>(0), static_cast<png_uint_16>(maxSample / few)};
  const std::size_t rowBytes = (std::size_t{f.size.width} * channels * f.bitDepth + 7) / 8;
  std::vector<std::vector<png_byte>> rows(f.size.height, std::vector<png_byte>(rowBytes, 0));
  for (std::uint32_t y = 0; y < f.size.height; ++y) {
    std::size_t bit = 0;
    for (std::uint32_t x = 0; x < f.size.width; ++x) {
      for (int c = 0; c < channels; ++c, bit += f.bitDepth) {
        const int sample = sampleAt(x, y, c);
        if (f.bitDepth == 16) {
          rows[y][bit / 8] = static_cast<png_byte>(sample >> 8);
          rows[y][bit / 8 + 1] = static_cast<png_byte>(sample);
        } else {
          rows[y][bit / 8] |= static_cast<png_byte>(sample << (8 - f.bitDepth - bit % 8));
        }
      }
    }
  }
  std::vector<png_bytep> rowPointers;
  for (auto& row : rows) rowPointers.push_back(row.data());
  std::vector<png_text> before = TextChunks(extras.textBefore), after = TextChunks(extras.textAfter);
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png), end = png_create_info_struct(png);
  const bool written = EncodePng(png, info, end, f, extras, rowPointers.data(), before, after, &out);
  png_destroy_info_struct(png, &end);
  png_destroy_write_struct(&png, &info);
  EXPECT_TRUE(written) << Describe(f);
  return out;
}

Magick::Image LibraryScaled(const std::string& png, Size size) {
  Magick::Image image;
  image.quiet(true);
  image.read(Magick::Blob(png.data(), png.size()));
  Magick::Geometry exact(size.width, size.height);
  exact.aspect(true);
  image.scale(exact);
  return image;
}

std::optional<LoadedImage> LoadReduced(const fs::path& path, Size size, std::string* reason = nullptr) {
  LoadFailure failure;
  auto loaded = LoadImageFile(path, [size](Size) { return size; }, &failure);
  if (reason) *reason = failure.reason;
  return loaded;
}

// Every colour type at every depth it allows, with and without a transparent colour.
std::vector<PngFixture> EveryKindOfPng(Size size) {
  std::vector<PngFixture> kinds;
  for (int depth : {1, 2, 4, 8, 16}) {
    kinds.push_back({size, PNG_COLOR_TYPE_GRAY, depth});
    kinds.push_back({size, PNG_COLOR_TYPE_GRAY, depth, true});
    if (depth <= 8) {
      kinds.push_back({size, PNG_COLOR_TYPE_PALETTE, depth});
      kinds.push_back({size, PNG_COLOR_TYPE_PALETTE, depth, true});
    }
    if (depth >= 8) {
      kinds.push_back({size, PNG_COLOR_TYPE_RGB, depth});
      kinds.push_back({size, PNG_COLOR_TYPE_RGB, depth, true});
      kinds.push_back({size, PNG_COLOR_TYPE_GRAY_ALPHA, depth});
      kinds.push_back({size, PNG_COLOR_TYPE_RGB_ALPHA, depth});
    }
  }
  return kinds;
}

// Returns the reduced picture, or an empty picture when it could not be loaded.
Magick::Image ExpectReducedAsTheLibraryScales(const TempDir& dir, const PngFixture& fixture, Size to,
                                              const PngExtras& extras = {}) {
  const std::string what = Describe(fixture) + " -> " + std::to_string(to.width) + "x" + std::to_string(to.height);
  const std::string png = MakePng(fixture, extras);
  test::WriteText(dir / "picture.png", png);
  const Magick::Image expected = LibraryScaled(png, to);
  return ExpectLoadedAsTheLibrary(LoadReduced(dir / "picture.png", to), expected, fixture.size, to, 1, what);
}

TEST(PngReducedReader, EveryColourTypeAndDepthReducesAsTheLibraryScales) {
  TempDir dir;
  for (const Size& from : {Size{61, 47}, Size{3, 3}}) {
    const Size to = from.width == 3 ? Size{2, 2} : Size{20, 15};
    for (const PngFixture& fixture : EveryKindOfPng(from)) ExpectReducedAsTheLibraryScales(dir, fixture, to);
  }
}

TEST(PngReducedReader, LargePicturesReduceAsTheLibraryScales) {
  TempDir dir;
  ExpectReducedAsTheLibraryScales(dir, {{2139, 1441}, PNG_COLOR_TYPE_RGB, 8}, {800, 539});
  ExpectReducedAsTheLibraryScales(dir, {{1441, 2139}, PNG_COLOR_TYPE_RGB_ALPHA, 16}, {539, 800});
  ExpectReducedAsTheLibraryScales(dir, {{1000, 3}, PNG_COLOR_TYPE_GRAY_ALPHA, 8}, {1, 1});
}

TEST(PngReducedReader, KeepsWhatTheLibraryReadsFromTheChunks) {
  TempDir dir;
  PngExtras extras;
  extras.resolution = true;
  extras.gamma = true;
  extras.textBefore = {{"Comment", "written before the picture"}, {"Title", "Artwork"}};
  // Where a program puts its text after the picture data; the library turns an EXIF block in text
  // into a profile.
  extras.textAfter = {{"Software", "a painting program"},
                      {"Raw profile type exif", "\nexif\n      30\n"
                                                "45786966000049492a00080000000100320102001400000000000000"
                                                "0000\n"}};
  for (int colourType : {PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_PALETTE}) {
    extras.iccProfile = IccProfile(colourType == PNG_COLOR_TYPE_GRAY);
    const Magick::Image reduced = ExpectReducedAsTheLibraryScales(
        dir, {{40, 30}, colourType, 8, colourType == PNG_COLOR_TYPE_PALETTE}, {17, 9}, extras);
    // What the writer takes over: the text from both sides of the picture data, the profiles and
    // the resolution.
    EXPECT_EQ(reduced.comment(), "written before the picture");
    EXPECT_EQ(reduced.attribute("Software"), "a painting program");
    EXPECT_EQ(ProfilesOf(reduced).count("icc"), 1u);
    EXPECT_EQ(ProfilesOf(reduced).count("exif"), 1u);
    EXPECT_EQ(reduced.resolutionUnits(), Magick::PixelsPerCentimeterResolution);
    EXPECT_EQ(reduced.colorSpace(), colourType == PNG_COLOR_TYPE_GRAY ? Magick::GRAYColorspace : Magick::sRGBColorspace);
    EXPECT_EQ(reduced.matte(), colourType == PNG_COLOR_TYPE_PALETTE);
  }
}

TEST(PngReducedReader, LeavesToTheLibraryWhatItDoesNotReduce) {
  TempDir dir;
  const PngFixture interlaced{{64, 48}, PNG_COLOR_TYPE_RGB, 8, false, true};
  test::WriteText(dir / "interlaced.png", MakePng(interlaced));
  const auto decodedWhole = LoadReduced(dir / "interlaced.png", {32, 24});
  ASSERT_TRUE(decodedWhole);
  EXPECT_EQ(decodedWhole->image.columns(), 64u);  // Adam7 passes need the whole picture

  test::WriteText(dir / "plain.png", MakePng({{64, 48}, PNG_COLOR_TYPE_RGB, 8}));
  for (Size notSmaller : {Size{64, 24}, Size{32, 48}, Size{100, 100}, Size{0, 10}}) {
    const auto loaded = LoadReduced(dir / "plain.png", notSmaller);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->image.columns(), 64u);
  }
}

// The file with its palette cut to its first `entries` colours: the picture's later indexes point
// past its end.
std::string WithShortPalette(const std::string& png, std::size_t entries) {
  const std::size_t type = png.find("PLTE");
  const std::size_t length = BigEndian32(png.substr(type - 4, 4));
  const std::string typed = "PLTE" + png.substr(type + 4, entries * 3);
  const auto crc = static_cast<std::uint32_t>(
      ::crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size())));
  return png.substr(0, type - 4) + BigEndian32Bytes(static_cast<std::uint32_t>(entries * 3)) + typed +
         BigEndian32Bytes(crc) + png.substr(type + 8 + length);
}

// An index past the end of the palette is the palette's first colour to the library's reader.
TEST(PngReducedReader, IndexesPastAShortPaletteAreReadAsTheLibraryReadsThem) {
  TempDir dir;
  for (const int depth : {8, 4, 2}) {
    const PngFixture fixture{{61, 47}, PNG_COLOR_TYPE_PALETTE, depth};
    const Size to{20, 15};
    const std::string png = WithShortPalette(MakePng(fixture), 2);
    test::WriteText(dir / "short-palette.png", png);
    // The library reads the picture, and notes the indexes past the palette as an error.
    Magick::Image expected;
    expected.quiet(true);
    EXPECT_THROW(expected.read(Magick::Blob(png.data(), png.size())), Magick::ErrorCorruptImage);
    Magick::Geometry exact(to.width, to.height);
    exact.aspect(true);
    expected.scale(exact);
    ExpectLoadedAsTheLibrary(LoadReduced(dir / "short-palette.png", to), expected, fixture.size, to, 1,
                             Describe(fixture) + " with 2 colours");
  }
}

// A broken file has the outcome it has without a reduction: the library's reader decides.
TEST(PngReducedReader, BrokenFilesEndAsTheLibraryEndsThem) {
  TempDir dir;
  const std::string png = MakePng({{300, 200}, PNG_COLOR_TYPE_RGB, 8});
  const std::size_t pictureAt = png.find("IDAT");
  std::string badCrc = png;
  badCrc[pictureAt + 100] ^= 0x5A;
  // Compressed data that inflate refuses, in a chunk whose CRC matches it.
  std::string badData = png;
  const std::size_t pictureLength = BigEndian32(png.substr(pictureAt - 4, 4));
  badData.replace(pictureAt + 4 + pictureLength / 2, 16, 16, '\xFF');
  const std::string checked = badData.substr(pictureAt, 4 + pictureLength);
  badData.replace(pictureAt + 4 + pictureLength, 4,
                  BigEndian32Bytes(static_cast<std::uint32_t>(::crc32(0, reinterpret_cast<const Bytef*>(checked.data()),
                                                                      static_cast<uInt>(checked.size())))));
  const std::map<std::string, std::string> broken = {
      {"truncated-in-picture.png", png.substr(0, pictureAt + png.size() / 3)},
      {"truncated-before-end.png", png.substr(0, png.size() - 12)},
      {"bad-crc.png", badCrc},
      {"bad-data.png", badData},
      {"no-picture-data.png", png.substr(0, pictureAt - 4) + png.substr(png.size() - 12)},
  };
  for (const auto& [name, bytes] : broken) {
    test::WriteText(dir / name, bytes);
    std::string wholeReason, reducedReason;
    LoadFailure failure;
    const auto whole = LoadImageFile(dir / name, {}, &failure);
    const auto reduced = LoadReduced(dir / name, {100, 50}, &reducedReason);
    EXPECT_EQ(bool(reduced), bool(whole)) << name;
    EXPECT_EQ(reducedReason, failure.reason) << name;
  }
}

// The reduced picture through one inflater or the other: how the decode ended, and its samples.
struct Decoded {
  ReducedRead outcome;
  std::vector<std::uint16_t> samples;
};

Decoded DecodeWith(const std::string& png, Size to, PngInflater inflater) {
  const std::optional<PngHeader> header = ReadPngHeader(png);
  const std::optional<std::string> standIn = PngWithoutPicture(png);
  EXPECT_TRUE(header && standIn);
  if (!header || !standIn) return {ReducedRead::LeftToLibrary, {}};
  Magick::Image described;
  described.quiet(true);
  described.read(Magick::Blob(standIn->data(), standIn->size()));
  Magick::Image into;
  Decoded decoded{DecodePngReduced(png, *header, described, to, into, {}, inflater), {}};
  if (decoded.outcome == ReducedRead::Decoded) {
    decoded.samples.resize(std::size_t{to.width} * to.height * 4);
    into.write(0, 0, to.width, to.height, "RGBA", Magick::ShortPixel, decoded.samples.data());
  }
  return decoded;
}

// libdeflate inflates the picture data at once and libpng unfilters it as before: every kind of
// PNG, in one picture data chunk or many, gives the same samples through both inflaters.
TEST(PngReducedReader, BothInflatersGiveTheSameSamples) {
  for (const auto& [from, to] : {std::pair{Size{61, 47}, Size{20, 15}}, std::pair{Size{700, 300}, Size{233, 100}}}) {
    for (const PngFixture& fixture : EveryKindOfPng(from)) {
      SCOPED_TRACE(Describe(fixture));
      const std::string png = MakePng(fixture);
      ASSERT_TRUE(PngWithPictureDataStored(png, *ReadPngHeader(png)));
      const Decoded whole = DecodeWith(png, to, PngInflater::Whole);
      const Decoded streaming = DecodeWith(png, to, PngInflater::Streaming);
      ASSERT_EQ(whole.outcome, ReducedRead::Decoded);
      ASSERT_EQ(streaming.outcome, ReducedRead::Decoded);
      EXPECT_TRUE(whole.samples == streaming.samples);
    }
  }
}

// The file with its header chunk claiming `height` rows, its CRC made right.
std::string WithHeight(const std::string& png, std::uint32_t height) {
  std::string out = png;
  const std::size_t type = out.find("IHDR");
  out.replace(type + 8, 4, BigEndian32Bytes(height));
  const auto crc = static_cast<std::uint32_t>(
      ::crc32(0, reinterpret_cast<const Bytef*>(out.data() + type), static_cast<uInt>(4 + 13)));
  out.replace(type + 4 + 13, 4, BigEndian32Bytes(crc));
  return out;
}

// Anything unusual in the picture data is met by the streaming inflater, as before: the whole one
// does not take it, and the decode ends as it ends without it.
TEST(PngReducedReader, DamagedPictureDataIsLeftToTheStreamingInflater) {
  const std::string png = MakePng({{300, 200}, PNG_COLOR_TYPE_RGB, 8});
  const std::size_t pictureAt = png.find("IDAT");
  const std::size_t pictureLength = BigEndian32(png.substr(pictureAt - 4, 4));
  std::string badCrc = png;
  badCrc[pictureAt + 100] ^= 0x5A;
  std::string badData = png;
  badData.replace(pictureAt + 4 + pictureLength / 2, 16, 16, '\xFF');
  const std::string checked = badData.substr(pictureAt, 4 + pictureLength);
  badData.replace(pictureAt + 4 + pictureLength, 4,
                  BigEndian32Bytes(static_cast<std::uint32_t>(::crc32(0, reinterpret_cast<const Bytef*>(checked.data()),
                                                                      static_cast<uInt>(checked.size())))));
  // A critical chunk's CRC broken by one bit, outside the picture data.
  auto withCrcBroken = [&](std::size_t typeAt) {
    std::string out = png;
    out[typeAt + 4 + BigEndian32(png.substr(typeAt - 4, 4))] ^= 0x01;
    return out;
  };
  const std::map<std::string, std::string> damaged = {
      {"bad-crc", badCrc},
      {"bad-header-crc", withCrcBroken(png.find("IHDR"))},
      {"bad-end-crc", withCrcBroken(png.rfind("IEND"))},
      {"bad-data", badData},
      {"rows-missing", WithHeight(png, 201)},
      {"rows-left-over", WithHeight(png, 199)},
  };
  for (const auto& [name, bytes] : damaged) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(PngWithPictureDataStored(bytes, *ReadPngHeader(bytes)));
    const Decoded whole = DecodeWith(bytes, {100, 50}, PngInflater::Whole);
    const Decoded streaming = DecodeWith(bytes, {100, 50}, PngInflater::Streaming);
    EXPECT_EQ(whole.outcome, streaming.outcome);
    EXPECT_TRUE(whole.samples == streaming.samples);
  }
}

}  // namespace
}  // namespace kolvane
