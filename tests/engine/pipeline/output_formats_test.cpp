// Each output format as a user gets it: a file written by a run, read back by the image library.

#include <gtest/gtest.h>

#include <Magick++.h>
#include <libheif/heif.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/pipeline/file_converter.h"
#include "engine/run/conversion_run.h"
#include "settings/output_format.h"
#include "support/convert_selection.h"
#include "support/test_support.h"

namespace kolvane {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// One row per output format: the format to choose, the extension the written file must carry, the
// name the image library must report for it, and how far its colours may drift from the source.
struct FormatCase {
  OutputFormatIndex format;
  const char* extension;
  const char* readAs;  // the image library's name for what it reads
  double meanDifference;  // the largest mean difference per sample (0..255) at the default quality
};

// Every test loops over these four rows, so a new format is covered once it has a row here; PNG's
// 0.0 demands sample-for-sample equality.
const FormatCase kFormats[] = {
    {FormatJpeg, ".jpg", "JPEG", 2.0},
    {FormatWebp, ".webp", "WEBP", 2.0},
    {FormatAvif, ".avif", "AVIF", 2.0},
    {FormatPng, ".png", "PNG", 0.0},     // lossless
};

// Converts `input` into `out` as Convert Selection does; the file written, or nullopt.
std::optional<fs::path> RunOn(const fs::path& input, const fs::path& out, const JpegParameters& jpeg,
                              ConversionSettings settings = {}) {
  // Pointing the file-name folder at `out` puts every written file there rather than beside the
  // input.
  settings.FileNames.Folder = out.string();
  // The selection's folder is the input's own folder, so the run sees just this one file.
  const test::SelectionRun recorder = test::ConvertSelectionOf(input.string(), input.parent_path().string(), {settings, jpeg});
  EXPECT_EQ(recorder.written.size(), 1u) << recorder.failure;
  // Anything but exactly one written file has already failed the expectation above, with the run's
  // failure text attached; returning nullopt lets the caller's ASSERT stop the case.
  if (recorder.written.size() != 1) return std::nullopt;
  return fs::path(recorder.written.front());
}

// Metadata defaults to keeping everything, so only the metadata test passes a choice.
JpegParameters InFormat(OutputFormatIndex format, int metadata = MetadataAll) {
  JpegParameters jpeg;
  jpeg.OutputFormat = format;
  jpeg.Metadata = metadata;
  return jpeg;
}

// The picture of a written file. The image library's HEIF coder gives AVIF's samples as luma and
// chroma and leaves its alpha out: AVIF is decoded by libheif itself.
Magick::Image ReadBack(const fs::path& path) {
  // Every format but AVIF is read straight by the image library.
  if (path.extension() != ".avif") return Magick::Image(path.string());
  heif_context* context = heif_context_alloc();
  heif_image_handle* handle = nullptr;
  heif_image* decoded = nullptr;
  Magick::Image image;
  // The three calls are chained with && so each runs only after the one before it succeeded; on
  // any failure the default-constructed image is returned, and the size checks in the tests then
  // fail.
  if (heif_context_read_from_file(context, path.c_str(), nullptr).code == heif_error_Ok &&
      heif_context_get_primary_image_handle(context, &handle).code == heif_error_Ok &&
      heif_decode_image(handle, &decoded, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr).code ==
          heif_error_Ok) {
    int stride = 0;
    const std::uint8_t* plane = heif_image_get_plane_readonly(decoded, heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(decoded, heif_channel_interleaved);
    const int height = heif_image_get_height(decoded, heif_channel_interleaved);
    std::vector<unsigned char> rgba;
    // Rows are copied one by one because the plane's stride may exceed the pixel bytes; each row
    // keeps width * 4 bytes (160 pixels give 640) and drops any padding.
    for (int y = 0; y < height; ++y) rgba.insert(rgba.end(), plane + y * stride, plane + y * stride + width * 4);
    image.read(width, height, "RGBA", Magick::CharPixel, rgba.data());
    // The brand is read from the first 64 bytes, and the format name is set to AVIF only for an
    // AVIF brand, so a file with any other HEIF brand fails the name check.
    const std::string head = test::ReadText(path).substr(0, 64);
    if (heif_main_brand(reinterpret_cast<const std::uint8_t*>(head.data()), static_cast<int>(head.size())) == heif_avif)
      image.magick("AVIF");
    // Without this the image built from RGBA would always count as having alpha, even for a file
    // written without any.
    if (!heif_image_handle_has_alpha_channel(handle)) image.matte(false);
  }
  // Releases run on success and failure alike, in the reverse order of acquisition.
  heif_image_release(decoded);
  heif_image_handle_release(handle);
  heif_context_free(context);
  return image;
}

// The buffer holds one byte per letter of `map` per pixel: "RGB" on 160 by 120 is 57,600 bytes,
// "A" a third of that; const_cast is needed to call write on a const reference.
std::vector<unsigned char> Samples(const Magick::Image& image, const std::string& map) {
  std::vector<unsigned char> samples(image.columns() * image.rows() * map.size());
  const_cast<Magick::Image&>(image).write(0, 0, image.columns(), image.rows(), map, Magick::CharPixel,
                                          samples.data());
  return samples;
}

// Averages the absolute difference over every RGB sample; the tests check both images' sizes
// before calling it.
double MeanDifference(const Magick::Image& a, const Magick::Image& b) {
  const std::vector<unsigned char> x = Samples(a, "RGB"), y = Samples(b, "RGB");
  double sum = 0;
  for (std::size_t i = 0; i < x.size(); ++i) sum += std::abs(int{x[i]} - int{y[i]});
  return sum / static_cast<double>(x.size());
}

// All four formats write into the same folder, each under the input's base name with its own
// extension.
TEST(OutputFormats, ARunWritesEachFormatWithTheRightSizeAndColours) {
  TempDir dir;
  const fs::path input = dir / "gradient.png";
  const Magick::Image original = test::MakeGradientImage(160, 120);
  test::WriteImage(original, input);
  for (const FormatCase& c : kFormats) {
    SCOPED_TRACE(c.extension);
    const std::optional<fs::path> written = RunOn(input, dir / "out", InFormat(c.format));
    ASSERT_TRUE(written);
    EXPECT_EQ(written->filename(), "gradient" + std::string(c.extension));
    Magick::Image read = ReadBack(*written);
    EXPECT_EQ(read.magick(), c.readAs);
    EXPECT_EQ(read.columns(), 160u);
    EXPECT_EQ(read.rows(), 120u);
    EXPECT_LE(MeanDifference(read, original), c.meanDifference);
  }
}

// Left half fully transparent, right half opaque red, over a background colour the JPEG shows.
TEST(OutputFormats, TransparencySurvivesInTheFormatsThatHaveIt) {
  TempDir dir;
  const fs::path input = dir / "half-transparent.png";
  std::vector<unsigned char> rgba(64 * 32 * 4);
  for (std::size_t pixel = 0; pixel < 64 * 32; ++pixel) {
    unsigned char* p = &rgba[pixel * 4];
    // Columns 0 to 31 of each 64-wide row get alpha 0; columns 32 to 63 get 255, and every pixel
    // is red.
    p[0] = 255, p[1] = 0, p[2] = 0, p[3] = pixel % 64 < 32 ? 0 : 255;
  }
  Magick::Image picture;
  picture.read(64, 32, "RGBA", Magick::CharPixel, rgba.data());
  test::WriteImage(picture, input);
  ConversionSettings settings;
  // Blue, so a format without alpha shows blue where the source was transparent.
  settings.Background = MakeColorRef(0, 0, 255);
  for (const FormatCase& c : kFormats) {
    SCOPED_TRACE(c.extension);
    const std::optional<fs::path> written = RunOn(input, dir / "out", InFormat(c.format), settings);
    ASSERT_TRUE(written);
    Magick::Image read = ReadBack(*written);
    const std::vector<unsigned char> alpha = Samples(read, "A");
    const std::vector<unsigned char> rgb = Samples(read, "RGB");
    // Both pixels are on row 16: column 8 in the transparent half, column 56 in the opaque half
    // (1032 and 1080 as pixel indices).
    const std::size_t left = 16 * 64 + 8, right = 16 * 64 + 56;
    // Formats with alpha must keep the left pixel transparent; the others must make it opaque and
    // paint it with the blue background.
    if (TraitsOfFormat(c.format).hasAlpha) {
      EXPECT_TRUE(read.matte());
      EXPECT_LE(alpha[left], 8);
      EXPECT_GE(alpha[right], 247);
    } else {
      EXPECT_GE(alpha[left], 247);  // opaque: laid over the background
      EXPECT_GE(rgb[left * 3 + 2], 200);
      EXPECT_LE(rgb[left * 3], 50);
    }
    EXPECT_GE(rgb[right * 3], 200);  // the opaque half stays red
    EXPECT_LE(rgb[right * 3 + 2], 50);
  }
}

// Reads up to the first four bytes, most significant first: 00 00 00 0D gives 13.
std::uint32_t BigEndian32(std::string_view bytes) {
  std::uint32_t value = 0;
  for (const char byte : bytes.substr(0, 4)) value = value << 8 | static_cast<unsigned char>(byte);
  return value;
}

// The payload of a PNG's eXIf chunk (which the image library does not read); empty without one.
std::string PngExif(const fs::path& path) {
  const std::string png = test::ReadText(path);
  constexpr std::size_t kSignatureBytes = 8;
  // A chunk is 4 bytes of length, 4 of type, the data and a 4-byte CRC, hence the step of 12 +
  // length. The scan starts after the signature and stops when a full header no longer fits.
  for (std::size_t at = kSignatureBytes; at + 8 <= png.size();) {
    const std::size_t length = BigEndian32(std::string_view(png).substr(at));
    if (png.compare(at + 4, 4, "eXIf") == 0) return png.substr(at + 8, length);
    at += 12 + length;
  }
  return {};
}

// The EXIF block a file carries, read as the image library reads a JPEG's ("exif:" properties).
Magick::Image ExifCarrier(const fs::path& path) {
  std::string bytes;
  // A PNG's block comes from its chunk; for the other formats the image library supplies the
  // profile.
  if (path.extension() == ".png") {
    bytes = PngExif(path);
  } else {
    const Magick::Blob exif = Magick::Image(path.string()).exifProfile();
    bytes.assign(static_cast<const char*>(exif.data()), exif.length());
  }
  // A blank 1 by 1 image only carries the profile, so its "exif:" attributes can be queried; with
  // no block it carries none and every attribute reads empty.
  Magick::Image carrier(Magick::Geometry(1, 1), Magick::Color("white"));
  if (bytes.empty()) return carrier;
  // The six-byte Exif header is added when the bytes lack it, so every format's block is parsed
  // the way a JPEG's is.
  if (!bytes.starts_with(std::string_view("Exif\0\0", 6))) bytes.insert(0, std::string_view("Exif\0\0", 6));
  carrier.profile("EXIF", Magick::Blob(bytes.data(), bytes.size()));
  return carrier;
}

TEST(OutputFormats, TheMetadataChoiceIsHonouredInEveryFormat) {
  TempDir dir;
  const fs::path input = dir / "photo-with-location.jpg";
  Magick::Image photo = test::MakeGradientImage(120, 80);
  test::CameraExif camera;
  camera.width = 120;
  camera.height = 80;
  camera.location = true;
  const std::string exif = test::MakeCameraExif(camera);
  photo.profile("EXIF", Magick::Blob(exif.data(), exif.size()));
  test::WriteImage(photo, input);

  // For each choice, whether camera fields and location fields must survive.
  const struct {
    int metadata;
    bool camera;
    bool location;
  } choices[] = {{MetadataAll, true, true}, {MetadataNoLocation, true, false}, {MetadataNone, false, false}};
  for (const FormatCase& c : kFormats) {
    for (const auto& choice : choices) {
      SCOPED_TRACE(std::string(c.extension) + ", metadata " + std::to_string(choice.metadata));
      const std::optional<fs::path> written = RunOn(input, dir / "out", InFormat(c.format, choice.metadata));
      ASSERT_TRUE(written);
      Magick::Image carrier = ExifCarrier(*written);
      // PixelXDimension stands for the camera data and GPSLatitude for the location.
      EXPECT_EQ(!carrier.attribute("exif:PixelXDimension").empty(), choice.camera);
      EXPECT_EQ(!carrier.attribute("exif:GPSLatitude").empty(), choice.location);
    }
  }
}

// A photo kept as its camera stored it (Upright off) stands upright in a viewer: HEIF readers go by
// the file's transform, which AVIF files are given (libheif applies it as it decodes).
TEST(OutputFormats, AnAvifOfAPhotoKeptAsStoredStandsUprightInAViewer) {
  TempDir dir;
  const fs::path input = dir / "sideways.jpg";
  // The pixels are stored turned, with EXIF orientation 6. Upright off keeps them that way, so the
  // 60 by 40 size checked below only comes out if the decoder applies the file's transform.
  test::WriteImage(test::StoredWithOrientation(test::MakeGradientImage(60, 40), 6), input);
  ConversionSettings settings;
  settings.Upright = false;
  const std::optional<fs::path> written = RunOn(input, dir / "out", InFormat(FormatAvif), settings);
  ASSERT_TRUE(written);
  const Magick::Image shown = ReadBack(*written);
  EXPECT_EQ(shown.columns(), 60u);
  EXPECT_EQ(shown.rows(), 40u);
  // The gradient's red ramp runs left to right again.
  EXPECT_LT(Samples(shown, "R")[20 * 60 + 2], Samples(shown, "R")[20 * 60 + 57]);
}

TEST(OutputFormats, ASizeLimitLowersTheQualityOrIsReportedForPng) {
  TempDir dir;
  const fs::path input = dir / "gradient.png";
  Magick::Image noisy = test::MakeGradientImage(200, 150);
  // Noise makes the encoded size respond to quality, so a limit below the unlimited size can be
  // met by lowering it.
  noisy.addNoise(Magick::GaussianNoise);
  test::WriteImage(noisy, input);
  for (const FormatCase& c : kFormats) {
    SCOPED_TRACE(c.extension);
    JpegParameters jpeg = InFormat(c.format);
    // Converting in memory, with default settings, gives the bytes and the quality used without
    // writing a file.
    const ConvertedJpeg unlimited = ConvertToJpeg(input.string(), {}, jpeg);
    ASSERT_EQ(unlimited.status, ConvertedJpeg::Status::Ready) << unlimited.reason;
    // The limit is two thirds of the unlimited size: 30,000 bytes become 20,000.
    jpeg.MaxBytes = static_cast<int>(unlimited.bytes.size() * 2 / 3);
    const ConvertedJpeg limited = ConvertToJpeg(input.string(), {}, jpeg);
    ASSERT_EQ(limited.status, ConvertedJpeg::Status::Ready) << limited.reason;
    // Formats with a quality must fit by going below the configured quality, with no report. A
    // format without one (PNG) keeps the same bytes and an over-limit report.
    if (TraitsOfFormat(c.format).hasQuality) {
      EXPECT_LE(limited.bytes.size(), std::size_t(jpeg.MaxBytes));
      EXPECT_LT(limited.quality, jpeg.Compress);
      EXPECT_TRUE(limited.overSizeLimit.empty());
    } else {
      EXPECT_EQ(limited.bytes, unlimited.bytes);  // nothing to lower: written as it is, and reported
      EXPECT_NE(limited.overSizeLimit.find("over the limit"), std::string::npos) << limited.overSizeLimit;
    }
  }
}

}  // namespace
}  // namespace kolvane
