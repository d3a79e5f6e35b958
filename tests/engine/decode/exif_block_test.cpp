#include "engine/decode/exif_block.h"

#include <gtest/gtest.h>

#include "engine/decode/exif_orientation.h"
#include "engine/pipeline/jpeg_writer.h"
#include "support/test_support.h"

namespace kolvane {
namespace {

using test::CameraExif;
using test::MakeCameraExif;

constexpr std::size_t kHeader = 6;  // "Exif\0\0" before the TIFF structure
constexpr std::size_t kThumbnailDirectory = 68;
constexpr std::size_t kThumbnailOffsetValue = 68 + 2 + 12 + 8;
constexpr std::size_t kThumbnailLengthValue = 68 + 2 + 24 + 8;
constexpr std::size_t kExifDirectoryValue = 8 + 2 + 12 + 8;
// The edit for a picture turned upright and cropped to 200 x 100.
ExifEdit ForCroppedUpright() {
  ExifEdit edit;
  edit.orientation = kExifUpright;
  edit.pixelSize = Size{200, 100};
  edit.dropThumbnail = true;
  return edit;
}

// The edit for a picture kept as stored whose orientation the file recorded elsewhere.
ExifEdit AddingOrientation(std::uint16_t orientation) {
  ExifEdit edit;
  edit.orientation = orientation;
  edit.addOrientation = true;
  return edit;
}

CameraExif SidewaysCamera(bool bigEndian, bool sizeAsLong = false) {
  CameraExif camera;
  camera.orientation = 6;
  camera.width = 4000;
  camera.height = 3000;
  camera.bigEndian = bigEndian;
  camera.sizeAsLong = sizeAsLong;
  return camera;
}

// The 32-bit number at `offset` (from the TIFF header) replaced, in the block's byte order.
std::string WithLong(std::string exif, std::size_t offset, std::uint32_t value, bool bigEndian) {
  for (int i = 0; i < 4; ++i) {
    exif[kHeader + offset + i] = static_cast<char>(value >> (8 * (bigEndian ? 3 - i : i)) & 0xFF);
  }
  return exif;
}

// The camera's block as it describes a picture with no thumbnail: it ends where the thumbnail's
// directory began, and the first directory names no next one.
std::string WithoutThumbnail(const CameraExif& camera) {
  const std::string exif = MakeCameraExif(camera).substr(0, kHeader + kThumbnailDirectory);
  return WithLong(exif, test::kCameraExifFirstNextField, 0, camera.bigEndian);
}

// The tags as the image library reads them from a JPEG that carries the block.
Magick::Image ReadBack(const std::string& exif) {
  Magick::Image carrier(Magick::Geometry(8, 8), Magick::Color("grey"));
  carrier.profile("EXIF", Magick::Blob(exif.data(), exif.size()));
  const std::string jpeg = EncodeJpeg(carrier, JpegParameters{});
  Magick::Image read;
  read.read(Magick::Blob(jpeg.data(), jpeg.size()));
  return read;
}

TEST(ExifBlock, ACamerasBlockComesToDescribeTheWrittenPictureInEitherByteOrder) {
  for (const bool bigEndian : {false, true}) {
    for (const bool sizeAsLong : {false, true}) {
      const std::string what = std::string(bigEndian ? "big" : "little") + "-endian, size as " +
                               (sizeAsLong ? "LONG" : "SHORT");
      CameraExif camera = SidewaysCamera(bigEndian, sizeAsLong);
      const std::optional<std::string> edited = EditedExif(MakeCameraExif(camera), ForCroppedUpright());
      camera.orientation = 1, camera.width = 200, camera.height = 100;
      EXPECT_EQ(edited, WithoutThumbnail(camera)) << what;
      ASSERT_TRUE(edited) << what;
      const Magick::Image read = ReadBack(*edited);
      EXPECT_EQ(read.attribute("exif:Orientation"), "1") << what;
      EXPECT_EQ(read.attribute("exif:PixelXDimension"), "200") << what;
      EXPECT_EQ(read.attribute("exif:PixelYDimension"), "100") << what;
    }
  }
}

TEST(ExifBlock, WithNothingToChangeTheBlockStaysByteForByte) {
  CameraExif upright = SidewaysCamera(false);
  upright.orientation = kExifUpright;
  const std::string camera = MakeCameraExif(upright);
  ExifEdit same;
  same.orientation = kExifUpright;
  same.pixelSize = Size{upright.width, upright.height};
  EXPECT_EQ(EditedExif(camera, same), camera);
  EXPECT_EQ(EditedExif(test::MakeExif(1), ForCroppedUpright()), test::MakeExif(1));  // no size tags, no thumbnail
}

// Outside input: directories that point back at themselves or at the first, and offsets beyond the
// block, end the walk there; the main picture's directory is never cleared.
TEST(ExifBlock, LoopingDirectoriesAndOffsetsBeyondTheBlockLeaveTheMainDirectoryWhole) {
  for (const bool bigEndian : {false, true}) {
    const std::string camera = MakeCameraExif(SidewaysCamera(bigEndian));
    const struct {
      const char* what;
      std::string exif;
      bool thumbnailGone;
    } cases[] = {
        {"thumbnail directory followed by itself",
         WithLong(camera, test::kCameraExifThumbnailNextField, kThumbnailDirectory, bigEndian), true},
        {"thumbnail directory followed by the first", WithLong(camera, test::kCameraExifThumbnailNextField, 8, bigEndian),
         true},
        // The thumbnail's directory is no longer reachable: unlinked, its bytes stay.
        {"first directory followed by itself", WithLong(camera, test::kCameraExifFirstNextField, 8, bigEndian), false},
        {"thumbnail beyond the block", WithLong(camera, kThumbnailOffsetValue, 0xFFFFFFF0, bigEndian), false},
        {"thumbnail running past the block", WithLong(camera, kThumbnailLengthValue, 0xFFFFFFF0, bigEndian), false},
        {"thumbnail directory beyond the block",
         WithLong(camera, test::kCameraExifFirstNextField, 0x7FFFFFFF, bigEndian), false},
        {"Exif directory beyond the block", WithLong(camera, kExifDirectoryValue, 0xFFFFFFFF, bigEndian), true},
        {"Exif directory at the first", WithLong(camera, kExifDirectoryValue, 8, bigEndian), true},
    };
    for (const auto& c : cases) {
      const std::string what = std::string(c.what) + (bigEndian ? ", big-endian" : ", little-endian");
      const std::optional<std::string> edited = EditedExif(c.exif, ForCroppedUpright());
      ASSERT_TRUE(edited) << what;
      EXPECT_EQ(ExifOrientationOf(*edited), kExifUpright) << what;
      EXPECT_EQ(edited->substr(kHeader + test::kCameraExifFirstNextField, 4), std::string(4, '\0')) << what;
      if (c.thumbnailGone) {
        EXPECT_EQ(edited->find("a small picture"), std::string::npos) << what;
      }
    }
  }
}

// The edit for a picture whose place is not to be told.
ExifEdit WithoutLocation(bool dropThumbnail) {
  ExifEdit edit;
  edit.dropLocation = true;
  edit.dropThumbnail = dropThumbnail;
  return edit;
}

// Every read stays within the block however it is cut or whichever byte is wrong (the sanitizer
// build reports a read beyond it).
TEST(ExifBlock, ACutOrDamagedBlockIsReadWithinItsBytes) {
  for (const bool bigEndian : {false, true}) {
    CameraExif withLocation = SidewaysCamera(bigEndian);
    withLocation.location = true;
    for (const std::string& camera : {MakeCameraExif(SidewaysCamera(bigEndian)), MakeCameraExif(withLocation)}) {
      for (std::size_t length = 0; length <= camera.size(); ++length) {
        const std::string cut = camera.substr(0, length);
        (void)EditedExif(cut, ForCroppedUpright());
        (void)EditedExif(cut, AddingOrientation(6));
        (void)EditedExif(cut, WithoutLocation(true));
      }
      for (std::size_t at = kHeader; at < camera.size(); ++at) {
        for (const char value : {'\0', '\x7F', '\xFF'}) {
          std::string damaged = camera;
          damaged[at] = value;
          (void)EditedExif(damaged, ForCroppedUpright());
          (void)EditedExif(damaged, AddingOrientation(6));
          (void)EditedExif(damaged, WithoutLocation(false));
        }
      }
    }
  }
}

// The GPS directory is unlinked and its bytes cleared; the other tags and, unless dropped too, the
// thumbnail stay, in either byte order.
TEST(ExifBlock, TheLocationIsUnlinkedAndClearedAndTheRestKept) {
  for (const bool bigEndian : {false, true}) {
    for (const bool dropThumbnail : {false, true}) {
      const std::string what = std::string(bigEndian ? "big" : "little") + "-endian, thumbnail " +
                               (dropThumbnail ? "dropped" : "kept");
      CameraExif camera = SidewaysCamera(bigEndian);
      camera.location = true;
      const std::string stored = MakeCameraExif(camera);
      ASSERT_EQ(ReadBack(stored).attribute("exif:GPSLatitude"), "38/1, 42/1, 0/1") << "the fixture";

      const std::optional<std::string> edited = EditedExif(stored, WithoutLocation(dropThumbnail));
      ASSERT_TRUE(edited) << what;
      const Magick::Image read = ReadBack(*edited);
      EXPECT_EQ(read.attribute("exif:GPSLatitude"), "") << what;
      EXPECT_EQ(read.attribute("exif:GPSLatitudeRef"), "") << what;
      EXPECT_EQ(read.attribute("exif:PixelXDimension"), "4000") << what;
      EXPECT_EQ(ExifOrientationOf(*edited), 6) << what;
      EXPECT_EQ(edited->find("a small picture") != std::string::npos, !dropThumbnail) << what;
      const char latitude[] = {38, 0, 0, 0, 1, 0, 0, 0, 42, 0, 0, 0};
      const char latitudeBigEndian[] = {0, 0, 0, 38, 0, 0, 0, 1, 0, 0, 0, 42};
      EXPECT_EQ(edited->find(std::string_view(bigEndian ? latitudeBigEndian : latitude, 12)), std::string::npos)
          << what;
      EXPECT_LE(edited->size(), stored.size()) << what;
    }
  }
}

TEST(ExifBlock, AnOrientationIsAddedToABlockWithoutOne) {
  // MakeExif's orientation entry renamed to another SHORT tag (ResolutionUnit).
  std::string withoutOrientation = test::MakeExif(6);
  const std::size_t orientationEntry = kHeader + 8 + 2 + 2 * 12;
  withoutOrientation.replace(orientationEntry, 2, "\x28\x01", 2);
  ASSERT_EQ(ExifOrientationOf(withoutOrientation), std::nullopt);
  const std::optional<std::string> edited = EditedExif(withoutOrientation, AddingOrientation(6));
  ASSERT_TRUE(edited);
  EXPECT_EQ(ExifOrientationOf(*edited), 6);
  const Magick::Image read = ReadBack(*edited);
  EXPECT_EQ(read.attribute("exif:Orientation"), "6");
  EXPECT_EQ(read.attribute("exif:Model"), "Test camera");  // the other entries kept
  EXPECT_EQ(read.attribute("exif:ResolutionUnit"), "6");

  EXPECT_EQ(ExifOrientationOf(ExifWithOnlyOrientation(8)), 8);
  EXPECT_EQ(ReadBack(ExifWithOnlyOrientation(8)).attribute("exif:Orientation"), "8");
}

}  // namespace
}  // namespace kolvane
