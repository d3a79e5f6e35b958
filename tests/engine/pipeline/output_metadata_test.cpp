#include "engine/pipeline/output_metadata.h"

#include <gtest/gtest.h>

#include "engine/decode/geometry.h"
#include "engine/decode/heif_fixture.h"
#include "engine/pipeline/file_converter.h"
#include "engine/pipeline/jpeg_writer.h"
#include "support/test_support.h"

namespace kolvane {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

constexpr unsigned kUprightWidth = 320;
constexpr unsigned kUprightHeight = 240;
constexpr std::string_view kThumbnail = "\xFF\xD8 the stored picture, sideways and whole \xFF\xD9";

std::string SidewaysXmp() {
  return "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
         "<rdf:Description rdf:about=\"\" xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\" "
         "xmlns:exif=\"http://ns.adobe.com/exif/1.0/\" tiff:Orientation=\"6\" exif:PixelXDimension=\"4000\">"
         "<exif:PixelYDimension>3000</exif:PixelYDimension></rdf:Description></rdf:RDF></x:xmpmeta>";
}

// A photo stored sideways (orientation 6) as a camera writes it: the EXIF block with the picture's
// size and a thumbnail of it, and an XMP packet that repeats the orientation and the size.
void WriteSidewaysCameraJpeg(const fs::path& path, bool bigEndian) {
  Magick::Image stored = test::StoredWithOrientation(test::MakeGradientImage(kUprightWidth, kUprightHeight), 6);
  test::CameraExif camera;
  camera.orientation = 6;
  camera.width = kUprightHeight;
  camera.height = kUprightWidth;
  camera.bigEndian = bigEndian;
  camera.thumbnail = kThumbnail;
  const std::string exif = test::MakeCameraExif(camera);
  stored.profile("EXIF", Magick::Blob(exif.data(), exif.size()));
  const std::string xmp = SidewaysXmp();
  stored.profile("XMP", Magick::Blob(xmp.data(), xmp.size()));
  test::WriteText(path, EncodeJpeg(stored, JpegParameters{}));
}

ResizeGroup CropTo(int width, int height) {
  ResizeGroup resize;
  resize.EnableResize = resize.EnableWidth = resize.EnableHeight = true;
  resize.Width = width;
  resize.Height = height;
  resize.DoNothing = false;
  resize.DoCrop = true;
  return resize;
}

ResizeGroup WidthOf(int width) {
  ResizeGroup resize;
  resize.EnableResize = resize.EnableWidth = true;
  resize.EnableHeight = false;
  resize.Width = width;
  return resize;
}

std::string ProfileOf(const Magick::Image& image, const char* name) {
  const Magick::Blob blob = image.profile(name);
  return {static_cast<const char*>(blob.data()), blob.length()};
}

struct Expected {
  std::string orientation;  // EXIF and XMP
  bool thumbnail;
};

// What a viewer reads from the written file describes the written picture: its orientation, its
// size and its thumbnail, in the EXIF block and in the XMP packet.
TEST(OutputMetadata, TheWrittenExifAndXmpDescribeTheWrittenPicture) {
  TempDir dir;
  WriteSidewaysCameraJpeg(dir / "sideways-camera-little-endian.jpg", false);
  WriteSidewaysCameraJpeg(dir / "sideways-camera-big-endian.jpg", true);
  const struct {
    const char* file;
    ResizeGroup resize;
    bool upright;
    Size written;
    Expected expected;
  } cases[] = {
      {"sideways-camera-little-endian.jpg", CropTo(200, 100), true, {200, 100}, {"1", false}},
      {"sideways-camera-big-endian.jpg", CropTo(200, 100), true, {200, 100}, {"1", false}},
      {"sideways-camera-big-endian.jpg", WidthOf(160), true, {160, 120}, {"1", false}},
      {"sideways-camera-little-endian.jpg", ResizeGroup{}, true, {kUprightWidth, kUprightHeight}, {"1", false}},
      // Kept as stored and whole, the picture is still the one the thumbnail shows.
      {"sideways-camera-little-endian.jpg", ResizeGroup{}, false, {kUprightHeight, kUprightWidth}, {"6", true}},
      {"sideways-camera-big-endian.jpg", WidthOf(120), false, {120, 160}, {"6", false}},
  };
  for (const auto& c : cases) {
    const std::string what = std::string(c.file) + (c.upright ? " upright " : " as stored ") +
                             std::to_string(c.written.width) + "x" + std::to_string(c.written.height);
    ConversionSettings settings;
    settings.Resize = c.resize;
    settings.Upright = c.upright;
    const ConvertedJpeg converted = ConvertToJpeg((dir / c.file).string(), settings, JpegParameters{});
    ASSERT_EQ(converted.status, ConvertedJpeg::Status::Ready) << what << converted.reason;
    Magick::Image out;
    out.read(Magick::Blob(converted.bytes.data(), converted.bytes.size()));
    ASSERT_EQ(out.columns(), c.written.width) << what;
    ASSERT_EQ(out.rows(), c.written.height) << what;
    EXPECT_EQ(out.attribute("exif:Orientation"), c.expected.orientation) << what;
    EXPECT_EQ(out.attribute("exif:PixelXDimension"), std::to_string(c.written.width)) << what;
    EXPECT_EQ(out.attribute("exif:PixelYDimension"), std::to_string(c.written.height)) << what;
    EXPECT_EQ(converted.bytes.find(kThumbnail) != std::string::npos, c.expected.thumbnail) << what;
    EXPECT_EQ(!out.attribute("exif:thumbnail:JPEGInterchangeFormat").empty(), c.expected.thumbnail) << what;
    const std::string xmp = ProfileOf(out, "XMP");
    EXPECT_NE(xmp.find("tiff:Orientation=\"" + c.expected.orientation + "\""), std::string::npos) << what << xmp;
    EXPECT_NE(xmp.find("exif:PixelXDimension=\"" + std::to_string(c.written.width) + "\""), std::string::npos)
        << what << xmp;
    EXPECT_NE(xmp.find("<exif:PixelYDimension>" + std::to_string(c.written.height) + "</exif:PixelYDimension>"),
              std::string::npos)
        << what << xmp;
  }
}

// A TIFF records its orientation in its own tag, not in an EXIF block: kept as stored, the written
// JPEG says it in an EXIF block of its own, as a JPEG input's is kept.
TEST(OutputMetadata, ATiffKeptAsStoredKeepsItsOrientationInTheWrittenExif) {
  TempDir dir;
  for (int orientation = 2; orientation <= 8; ++orientation) {
    const fs::path path = dir / ("orientation-" + std::to_string(orientation) + ".tif");
    test::WriteImage(test::StoredWithOrientation(test::MakeGradientImage(48, 32), orientation), path);
    ConversionSettings settings;
    settings.Upright = false;
    const ConvertedJpeg converted = ConvertToJpeg(path.string(), settings, JpegParameters{});
    ASSERT_EQ(converted.status, ConvertedJpeg::Status::Ready) << path << converted.reason;
    Magick::Image out;
    out.read(Magick::Blob(converted.bytes.data(), converted.bytes.size()));
    EXPECT_EQ(out.attribute("exif:Orientation"), std::to_string(orientation)) << path;
  }
}

// A phone's HEIC says its turn in the file's own rotation, which is applied as it is read, and
// repeats it in its EXIF block: the written file must not tell a viewer to turn it again, whether
// it is written upright or as stored.
TEST(OutputMetadata, AHeicTurnedAsItIsReadIsNotTurnedAgainByItsExif) {
  TempDir dir;
  const fs::path path = dir / "phone.heic";
  test::WriteHeif({.name = "phone", .orientation = heif_orientation_rotate_90_cw, .exif = true}, path);
  for (const bool upright : {true, false}) {
    ConversionSettings settings;
    settings.Upright = upright;
    const ConvertedJpeg converted = ConvertToJpeg(path.string(), settings, JpegParameters{});
    ASSERT_EQ(converted.status, ConvertedJpeg::Status::Ready) << converted.reason;
    Magick::Image out;
    out.read(Magick::Blob(converted.bytes.data(), converted.bytes.size()));
    EXPECT_EQ(out.columns(), 64u) << "upright " << upright;
    EXPECT_EQ(out.attribute("exif:Orientation"), "1") << "upright " << upright;
  }
}

}  // namespace
}  // namespace kolvane
