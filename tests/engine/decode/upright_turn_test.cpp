#include "engine/decode/upright_turn.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/decode/exif_orientation.h"
#include "engine/pipeline/file_converter.h"
#include "engine/pipeline/jpeg_writer.h"
#include "engine/pipeline/transform_pipeline.h"
#include "engine/preview/thumbnail_maker.h"
#include "engine/run/decode_estimate.h"
#include "support/test_support.h"

namespace kolvane {
namespace {

namespace fs = std::filesystem;
using Magick::Quantum;
using test::MakeExif;
using test::StoredWithOrientation;
using test::TempDir;
using test::WriteImage;

// Below what a picture turned or mirrored the wrong way gives (a reversed ramp differs by a third
// of the range on average), above what JPEG coding leaves.
constexpr double kSameLevels = 6.0;

Size SizeOf(const Magick::Image& image) {
  return {static_cast<std::uint32_t>(image.columns()), static_cast<std::uint32_t>(image.rows())};
}

Magick::Image Decoded(const std::string& jpeg) {
  Magick::Image image;
  image.read(Magick::Blob(jpeg.data(), jpeg.size()));
  return image;
}

std::string ExifOf(const Magick::Image& image) {
  const Magick::Blob exif = image.profile("EXIF");
  return {static_cast<const char*>(exif.data()), exif.length()};
}

// The mean difference of the samples of two pictures of one size, in levels of 255.
double MeanDifference(const Magick::Image& a, const Magick::Image& b) {
  const Magick::PixelPacket* p = a.getConstPixels(0, 0, a.columns(), a.rows());
  const Magick::PixelPacket* q = b.getConstPixels(0, 0, b.columns(), b.rows());
  double sum = 0;
  const std::size_t pixels = a.columns() * a.rows();
  for (std::size_t i = 0; i < pixels; ++i) {
    sum += std::abs(p[i].red - q[i].red) + std::abs(p[i].green - q[i].green) + std::abs(p[i].blue - q[i].blue);
  }
  return sum / (3.0 * pixels) * 255.0 / QuantumRange;
}

// The gradient with a checkerboard of 8-pixel squares in blue: detail that a picture decoded with
// less than its output needs, then enlarged, visibly loses.
Magick::Image DetailedPicture(unsigned width, unsigned height) {
  Magick::Image image = test::MakeGradientImage(width, height);
  image.modifyImage();
  Magick::Pixels view(image);
  Magick::PixelPacket* pixels = view.get(0, 0, width, height);
  for (unsigned y = 0; y < height; ++y)
    for (unsigned x = 0; x < width; ++x)
      pixels[std::size_t{y} * width + x].blue = ((x / 8 + y / 8) % 2) * QuantumRange;
  view.sync();
  return image;
}

TEST(UprightTurn, EveryOrientationComesOutUprightSayingSoOrAsStoredWhenTurnedOff) {
  TempDir dir;
  const Magick::Image upright = test::MakeGradientImage(48, 32);  // a quarter turn shows in the size
  for (const std::string format : {"jpg", "tif"}) {
    for (int orientation = 1; orientation <= 8; ++orientation) {
      const Magick::Image stored = StoredWithOrientation(upright, orientation);
      const fs::path path = dir / ("orientation-" + std::to_string(orientation) + "." + format);
      WriteImage(stored, path);
      for (const bool on : {true, false}) {
        const std::string what = path.filename().string() + (on ? " upright" : " as stored");
        ConversionSettings settings;
        settings.Upright = on;
        const ConvertedJpeg converted = ConvertToJpeg(path.string(), settings, JpegParameters{});
        ASSERT_EQ(converted.status, ConvertedJpeg::Status::Ready) << what << converted.reason;
        const Magick::Image out = Decoded(converted.bytes);
        const Magick::Image& expected = on ? upright : stored;
        ASSERT_EQ(SizeOf(out), SizeOf(expected)) << what;
        EXPECT_LT(MeanDifference(out, expected), kSameLevels) << what;
        // The JPEG's EXIF is kept whole, its orientation saying how the written pixels stand.
        if (format == "jpg") {
          EXPECT_EQ(ExifOf(out), MakeExif(on ? kExifUpright : orientation)) << what;
        }
      }
    }
  }
}

// Outside input may record any number as the orientation (a fuzzer found 56064 and 2054): one
// outside 1 to 8 says nothing, so the picture stands as stored. Read reduced and whole, and
// estimated, so that the sanitizer build sees every place that reads the orientation.
TEST(UprightTurn, AnOrientationOutsideOneToEightStandsAsStored) {
  TempDir dir;
  const Magick::Image picture = test::MakeGradientImage(48, 32);
  for (const std::uint16_t orientation : {std::uint16_t{0}, std::uint16_t{9}, std::uint16_t{2054}, std::uint16_t{56064}}) {
    Magick::Image stored(picture);
    const std::string exif = MakeExif(orientation);
    stored.profile("EXIF", Magick::Blob(exif.data(), exif.size()));
    const fs::path path = dir / ("orientation-" + std::to_string(orientation) + ".jpg");
    test::WriteText(path, EncodeJpeg(stored, JpegParameters{}));
    EXPECT_GT(EstimateConversionBytes(path.string(), ResizeGroup{}), 0u) << path;
    for (const bool reduced : {false, true}) {
      for (const bool on : {true, false}) {
        const std::string what = path.filename().string() + (on ? " upright" : " as stored") + (reduced ? " reduced" : "");
        ConversionSettings settings;
        settings.Upright = on;
        settings.Resize.EnableResize = reduced;
        settings.Resize.EnableWidth = true;
        settings.Resize.EnableHeight = false;
        settings.Resize.Width = 24;
        const ConvertedJpeg converted = ConvertToJpeg(path.string(), settings, JpegParameters{});
        ASSERT_EQ(converted.status, ConvertedJpeg::Status::Ready) << what << converted.reason;
        const Magick::Image out = Decoded(converted.bytes);
        EXPECT_EQ(SizeOf(out), (reduced ? Size{24, 16} : SizeOf(picture))) << what;
        if (!reduced) {
          EXPECT_LT(MeanDifference(out, picture), kSameLevels) << what;
        }
        // Upright, the written EXIF says so; kept as stored, the tag is as it was.
        EXPECT_EQ(ExifOf(out), MakeExif(on ? kExifUpright : orientation)) << what;
      }
    }
  }
}

// A portrait photo stored as landscape with orientation 6 is decoded reduced as the same photo
// stored upright: its target is asked with the upright size, and the decode sized from that with
// the sides swapped. Asked with the stored size, the crop would be enlarged from a picture too
// small for it, and the fit decoded larger than needed.
TEST(UprightTurn, ASidewaysPhotoIsDecodedReducedAsTheUprightOne) {
  TempDir dir;
  const Magick::Image portrait = DetailedPicture(1200, 1600);
  WriteImage(StoredWithOrientation(portrait, 1), dir / "upright.jpg");
  WriteImage(StoredWithOrientation(portrait, 6), dir / "sideways.jpg");
  ConversionSettings settings;
  const Size previewBox{200, 150};
  ResizeGroup& resize = settings.Resize;
  resize.EnableResize = resize.EnableWidth = resize.EnableHeight = true;
  resize.Width = 800;
  resize.Height = 600;
  for (const bool crop : {false, true}) {
    resize.DoNothing = !crop;
    resize.DoCrop = crop;
    for (const bool preview : {false, true}) {
      const std::string what = std::string(crop ? "crop" : "fit") + (preview ? " preview" : " conversion");
      TransformPipeline upright, sideways;
      for (TransformPipeline* pipeline : {&upright, &sideways}) {
        pipeline->SetReducedDecoding(true);
        pipeline->SetPreviewEnabled(preview);
      }
      ASSERT_TRUE(upright.LoadCurrentImage(dir / "upright.jpg", settings, previewBox)) << what;
      ASSERT_TRUE(sideways.LoadCurrentImage(dir / "sideways.jpg", settings, previewBox)) << what;
      const Size decoded = SizeOf(*upright.CurrentImage());
      EXPECT_LT(decoded.height, 1600u) << what;  // decoded reduced
      EXPECT_EQ(SizeOf(*sideways.CurrentImage()), decoded) << what;
      const Magick::Image& expected = *upright.FinalImage();
      const Magick::Image& turned = *sideways.FinalImage();
      ASSERT_EQ(SizeOf(turned), SizeOf(expected)) << what;
      EXPECT_LT(MeanDifference(turned, expected), 2.0) << what;
    }
  }

  // The thumbnail too is made upright, as a viewer shows the photo.
  const ThumbnailMaker maker{ThumbnailCache(dir / "thumbnails", "kolvane-test", "Kolvane test")};
  const ThumbnailResult thumbnail = maker.Make(dir / "sideways.jpg", ThumbnailSize::Normal);
  ASSERT_EQ(thumbnail.outcome, ThumbnailOutcome::Made);
  EXPECT_EQ(thumbnail.image->width, 96);
  EXPECT_EQ(thumbnail.image->height, 128);
  const ThumbnailResult expected = maker.Make(dir / "upright.jpg", ThumbnailSize::Normal);
  ASSERT_EQ(expected.outcome, ThumbnailOutcome::Made);
  double sum = 0;
  for (std::size_t i = 0; i < expected.image->rgba.size(); ++i)
    sum += std::abs(int(thumbnail.image->rgba[i]) - int(expected.image->rgba[i]));
  EXPECT_LT(sum / expected.image->rgba.size(), kSameLevels);
}

}  // namespace
}  // namespace kolvane
