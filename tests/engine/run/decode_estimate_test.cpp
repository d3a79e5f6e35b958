#include "engine/run/decode_estimate.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/decode/raw_reader.h"
#include "fuzz/tiny_dng.h"
#include "engine/decode/heif_fixture.h"
#include "support/test_support.h"

namespace kolvane {
namespace {

namespace fs = std::filesystem;
using test::MakeGradientImage;
using test::TempDir;

constexpr std::size_t kPixelBytes = 8;  // the library's pixel at 16 bits a channel

ResizeGroup FitInto(int width, int height) {
  ResizeGroup resize;
  resize.EnableResize = resize.EnableWidth = resize.EnableHeight = true;
  resize.Width = width;
  resize.Height = height;
  return resize;
}

void WriteJpeg(const fs::path& path, unsigned width, unsigned height, bool progressive) {
  Magick::Image image = MakeGradientImage(width, height);
  if (progressive) image.interlaceType(Magick::PlaneInterlace);
  image.write(path.string());
}

TEST(DecodeEstimate, CountsThePictureAtTheSizeItIsDecodedAt) {
  TempDir temp;
  test::WriteImage(MakeGradientImage(400, 300), temp / "reduced.png");
  Magick::Image interlaced = MakeGradientImage(400, 300);
  interlaced.interlaceType(Magick::PlaneInterlace);
  interlaced.write((temp / "interlaced.png").string());
  WriteJpeg(temp / "baseline.jpg", 1600, 1200, false);
  WriteJpeg(temp / "progressive.jpg", 1600, 1200, true);
  Magick::Image cmykPicture = MakeGradientImage(1600, 1200);
  cmykPicture.colorSpace(Magick::CMYKColorspace);
  cmykPicture.write((temp / "cmyk.jpg").string());
  test::WriteText(temp / "garbage.png", std::string(1000, 'x'));
  const ResizeGroup fit = FitInto(200, 150);
  const auto size = [&](const char* name) { return fs::file_size(temp / name); };

  // A PNG is decoded straight to the target, keeping only a few rows of its width, besides its
  // picture data inflated at once (its rows with their filter bytes); an interlaced one needs the
  // whole picture.
  const std::size_t reducedPng = EstimateConversionBytes((temp / "reduced.png").string(), fit);
  const std::size_t inflatedAtOnce = 300 * (1 + 400 * 6);  // the gradient is written at 16 bits a sample
  EXPECT_GE(reducedPng, 200 * 150 * kPixelBytes + inflatedAtOnce + size("reduced.png"));
  EXPECT_LE(reducedPng, 200 * 150 * kPixelBytes + 400 * 256 + inflatedAtOnce + size("reduced.png"));
  EXPECT_EQ(EstimateConversionBytes((temp / "interlaced.png").string(), fit),
            400 * 300 * kPixelBytes + size("interlaced.png"));
  // A JPEG too is decoded straight to the target, keeping only a few rows of its width; one the
  // library reads itself (CMYK) counts at its decoder's scale, under twice the target on each side.
  const std::size_t baseline = EstimateConversionBytes((temp / "baseline.jpg").string(), fit);
  EXPECT_GE(baseline, 200 * 150 * kPixelBytes + size("baseline.jpg"));
  EXPECT_LE(baseline, 200 * 150 * kPixelBytes + 1600 * 256 + size("baseline.jpg"));
  const std::size_t cmyk = EstimateConversionBytes((temp / "cmyk.jpg").string(), FitInto(300, 225));
  EXPECT_GE(cmyk, 400 * 300 * kPixelBytes);  // a quarter of the picture
  EXPECT_LE(cmyk, 4 * 300 * 225 * kPixelBytes + size("cmyk.jpg"));
  EXPECT_EQ(EstimateConversionBytes((temp / "baseline.jpg").string(), ResizeGroup{}),
            1600 * 1200 * kPixelBytes + size("baseline.jpg"));  // no resize: decoded whole
  // A progressive file holds every coefficient of the whole picture while it decodes.
  EXPECT_GE(EstimateConversionBytes((temp / "progressive.jpg").string(), fit), 1600 * 1200 * 3 * 2);
  EXPECT_GE(EstimateConversionBytes((temp / "garbage.png").string(), fit), 1000u * 2);
  EXPECT_EQ(EstimateConversionBytes((temp / "missing.png").string(), fit), 0u);
}

TEST(DecodeEstimate, CountsACameraRawAtItsDevelopedSizeWithWhatLibRawHolds) {
  TempDir temp;
  const std::string dng = tinydng::Write(64, 48, [](std::uint32_t, std::uint32_t) { return tinydng::Rgb{900, 900, 900}; });
  test::WriteText(temp / "sensor.dng", dng);
  EXPECT_GE(EstimateConversionBytes((temp / "sensor.dng").string(), ResizeGroup{}),
            64 * 48 * (kPixelBytes + kRawDevelopBytesPerPixel) + dng.size());
}

// A HEIC or AVIF file is decoded whole by libheif, but at 8 bits a sample, and reduced as it is
// taken into the library's picture: it costs libheif's planes and their interleaved copy, not the
// library's full-size picture at 16 bits a sample.
TEST(DecodeEstimate, CountsWhatLibheifHoldsBesideTheReducedPicture) {
  TempDir temp;
  test::WriteHeif({.name = "photo", .size = {800, 600}}, temp / "photo.heic");
  const std::size_t fileBytes = fs::file_size(temp / "photo.heic");
  const std::size_t interleaved = 800 * 600 * 3;
  const std::size_t reduced = EstimateConversionBytes((temp / "photo.heic").string(), FitInto(200, 150));
  EXPECT_GE(reduced, 200 * 150 * kPixelBytes + interleaved + 800 * 600 * 3 / 2 + fileBytes);
  EXPECT_LT(reduced, 800 * 600 * kPixelBytes);
  // Kept at full size, the library's picture is whole too.
  EXPECT_GE(EstimateConversionBytes((temp / "photo.heic").string(), ResizeGroup{}),
            800 * 600 * kPixelBytes + interleaved + fileBytes);
}

}  // namespace
}  // namespace kolvane
