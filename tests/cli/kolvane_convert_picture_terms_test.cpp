// kolvane-convert end to end: what the written picture keeps of the input's metadata, what becomes
// of transparent pixels, and the sharpening; on fixtures made here.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "convert_process.h"
#include "engine/pipeline/jpeg_writer.h"
#include "support/test_support.h"

namespace kolvane::test {
namespace {

namespace fs = std::filesystem;

constexpr unsigned kPhotoWidth = 320;
constexpr unsigned kPhotoHeight = 240;
constexpr std::string_view kThumbnail = "\xFF\xD8 the whole photo, small \xFF\xD9";
constexpr std::string_view kCity = "Lisboa";
constexpr std::string_view kAuthor = "Ana Faria";
constexpr std::string_view kComment = "the harbour at dawn";

// The parts of a photo's XMP packet: where it was taken (GPS, as attributes and as an element, and
// the city) and what is no secret (the camera's make).
std::string XmpWithLocation() {
  return "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
         "<rdf:Description rdf:about=\"\" xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\" "
         "xmlns:exif=\"http://ns.adobe.com/exif/1.0/\" xmlns:photoshop=\"http://ns.adobe.com/photoshop/1.0/\" "
         "tiff:Make=\"Cam\" exif:GPSLatitude=\"38,42.0N\">"
         "<exif:GPSLongitude>9,8.0W</exif:GPSLongitude><photoshop:City>Lisboa</photoshop:City>"
         "</rdf:Description></rdf:RDF></x:xmpmeta>";
}

std::string IptcRecord(std::uint8_t dataset, std::string_view value) {
  return std::string{'\x1C', '\x02', static_cast<char>(dataset), '\0', static_cast<char>(value.size())} +
         std::string(value);
}

// Photoshop resources as a JPEG's APP13 holds them: the IPTC records (the author and the city)
// and their digest.
std::string ResourcesWithIptc() {
  const std::string iptc = IptcRecord(80, kAuthor) + IptcRecord(90, kCity);
  auto resource = [](char id, const std::string& data) {
    return std::string("8BIM\x04", 5) + id + std::string(2, '\0') +
           std::string{'\0', '\0', '\0', static_cast<char>(data.size())} + data + std::string(data.size() % 2, '\0');
  };
  return resource('\x04', iptc) + resource('\x25', std::string(16, '\x5A'));
}

std::string FakeRgbIcc() {
  std::string icc(200, '\x11');
  return icc.replace(16, 4, "RGB ");
}

// Set as a file brings it: given through Magick++, an ICC profile would convert the pixels.
void SetProfile(Magick::Image& image, const char* name, const std::string& bytes) {
  image.modifyImage();
  MagickCore::StringInfo* profile = MagickCore::BlobToStringInfo(bytes.data(), bytes.size());
  MagickCore::SetImageProfile(image.image(), name, profile);
  MagickCore::DestroyStringInfo(profile);
}

std::string ProfileOf(const Magick::Image& image, const char* name) {
  const Magick::Blob blob = image.profile(name);
  return {static_cast<const char*>(blob.data()), blob.length()};
}

// A photo as a phone writes it: EXIF with the size, a thumbnail and the GPS position; XMP and IPTC
// that also say where; a comment and a colour profile.
void WritePhotoWithLocation(const fs::path& path) {
  Magick::Image photo = MakeGradientImage(kPhotoWidth, kPhotoHeight);
  CameraExif camera;
  camera.width = kPhotoWidth;
  camera.height = kPhotoHeight;
  camera.thumbnail = kThumbnail;
  camera.location = true;
  SetProfile(photo, "EXIF", MakeCameraExif(camera));
  SetProfile(photo, "XMP", XmpWithLocation());
  SetProfile(photo, "8BIM", ResourcesWithIptc());
  SetProfile(photo, "ICC", FakeRgbIcc());
  photo.comment(std::string(kComment));
  WriteText(path, EncodeJpeg(photo, JpegParameters{}));
}

struct Kept {
  bool location;   // GPS in EXIF and XMP, the city in XMP and IPTC
  bool otherTags;  // the EXIF size tags, the XMP make, the IPTC author, the comment
  bool thumbnail;
};

class KolvaneConvertPictureTerms : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(in); }

  // Converts `input` into a folder of its own with the options; the output's path.
  fs::path Convert(const fs::path& input, std::vector<std::string> options) {
    const fs::path folder = temp / ("out" + std::to_string(++runs_));
    options.insert(options.begin(), {"--reset", "-o", folder.string()});
    options.push_back(input.string());
    const ProcessResult r = program.Run(options);
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    return folder / (input.stem().string() + ".jpg");
  }

  TempDir temp;
  ConvertProcess program{temp.path()};
  fs::path in = temp / "in";

 private:
  int runs_ = 0;
};

TEST_F(KolvaneConvertPictureTerms, MetadataKeepsAllAllButTheLocationOrOnlyTheColourProfile) {
  const fs::path photo = in / "photo-with-gps-xmp-iptc-and-thumbnail.jpg";
  WritePhotoWithLocation(photo);
  const struct {
    std::vector<std::string> options;
    Kept kept;
    unsigned width;
  } cases[] = {
      {{}, {true, true, true}, kPhotoWidth},
      {{"--metadata", "all"}, {true, true, true}, kPhotoWidth},
      {{"--metadata", "no-location"}, {false, true, true}, kPhotoWidth},
      // What is kept describes the written picture: its size, and no thumbnail of the larger one.
      {{"--metadata", "no-location", "--width", "160"}, {false, true, false}, 160},
      {{"--metadata=none"}, {false, false, false}, kPhotoWidth},
  };
  for (const auto& c : cases) {
    std::string what = "options:";
    for (const std::string& option : c.options) what += " " + option;
    const fs::path output = Convert(photo, c.options);
    const std::string bytes = ReadText(output);
    Magick::Image out(output.string());
    ASSERT_EQ(out.columns(), c.width) << what;

    EXPECT_EQ(out.attribute("exif:GPSLatitude").empty(), !c.kept.location) << what;
    EXPECT_EQ(bytes.find("GPS") != std::string::npos, c.kept.location) << what;
    EXPECT_EQ(bytes.find(kCity) != std::string::npos, c.kept.location) << what;
    EXPECT_EQ(out.attribute("IPTC:2:90"), c.kept.location ? kCity : "") << what;

    EXPECT_EQ(out.attribute("exif:PixelXDimension"), c.kept.otherTags ? std::to_string(c.width) : "") << what;
    EXPECT_EQ(ProfileOf(out, "XMP").find("tiff:Make=\"Cam\"") != std::string::npos, c.kept.otherTags) << what;
    EXPECT_EQ(out.attribute("IPTC:2:80"), c.kept.otherTags ? kAuthor : "") << what;
    EXPECT_EQ(out.comment(), c.kept.otherTags ? kComment : "") << what;
    EXPECT_EQ(ProfileOf(out, "EXIF").empty(), !c.kept.otherTags) << what;

    EXPECT_EQ(bytes.find(kThumbnail) != std::string::npos, c.kept.thumbnail) << what;
    EXPECT_EQ(ProfileOf(out, "ICC"), FakeRgbIcc()) << what;
  }
}

// Kept as stored and turned, a photo without its metadata would stand wrong in every viewer: its
// orientation is all the EXIF it keeps.
TEST_F(KolvaneConvertPictureTerms, WithoutMetadataAPhotoKeptAsStoredKeepsOnlyItsOrientation) {
  const fs::path photo = in / "sideways-photo-with-gps.jpg";
  Magick::Image stored = StoredWithOrientation(MakeGradientImage(kPhotoWidth, kPhotoHeight), 6);
  CameraExif camera;
  camera.orientation = 6;
  camera.location = true;
  SetProfile(stored, "EXIF", MakeCameraExif(camera));
  WriteText(photo, EncodeJpeg(stored, JpegParameters{}));

  Magick::Image out(Convert(photo, {"--metadata", "none", "--no-upright"}).string());

  EXPECT_EQ(out.attribute("exif:Orientation"), "6");
  EXPECT_EQ(out.attribute("exif:GPSLatitude"), "");
  EXPECT_EQ(out.attribute("exif:PixelXDimension"), "");
}

// A pixel's red, green and blue, 0 to 255 (exported: the library's pixelColor misreads grey JPEGs).
std::vector<int> ColourAt(const Magick::Image& image, unsigned x, unsigned y) {
  unsigned char rgb[3];
  Magick::Image(image).write(x, y, 1, 1, "RGB", Magick::CharPixel, rgb);
  return {rgb[0], rgb[1], rgb[2]};
}

void ExpectColourNear(const std::vector<int>& actual, const std::vector<int>& expected, const std::string& what) {
  constexpr int kJpegTolerance = 6;
  for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], kJpegTolerance) << what << " channel " << i;
}

// A picture whose left half is transparent (black stored beneath, as most tools store it) and
// whose right half is `colour` at half opacity.
void WriteTransparentPicture(const fs::path& path, const char* colour, Magick::ImageType type) {
  Magick::Image picture(Magick::Geometry(32, 16), Magick::Color("transparent"));
  picture.type(type);
  picture.fillColor(Magick::Color(colour));
  picture.draw(Magick::DrawableRectangle(16, 0, 31, 15));
  picture.write(path.string());
}

TEST_F(KolvaneConvertPictureTerms, TransparentPixelsAreLaidOverTheBackground) {
  WriteTransparentPicture(in / "half-transparent-blue.png", "rgba(0,0,255,0.5)", Magick::TrueColorMatteType);
  WriteTransparentPicture(in / "half-transparent-grey.png", "rgba(0,0,0,0.5)", Magick::GrayscaleMatteType);
  const struct {
    const char* file;
    std::vector<std::string> options;
    std::vector<int> transparent;
    std::vector<int> halfTransparent;
  } cases[] = {
      {"half-transparent-blue.png", {}, {255, 255, 255}, {128, 128, 255}},
      {"half-transparent-blue.png", {"--background", "#FF0000"}, {255, 0, 0}, {128, 0, 128}},
      {"half-transparent-blue.png", {"--background", "black"}, {0, 0, 0}, {0, 0, 128}},
      {"half-transparent-grey.png", {"--background", "yellow"}, {255, 255, 0}, {128, 128, 0}},
      {"half-transparent-grey.png", {"--set", "Background.ColorG=0"}, {255, 0, 255}, {128, 0, 128}},
  };
  for (const auto& c : cases) {
    std::string what = c.file;
    for (const std::string& option : c.options) what += " " + option;
    const Magick::Image out(Convert(in / c.file, c.options).string());
    ExpectColourNear(ColourAt(out, 4, 8), c.transparent, what + ", transparent");
    ExpectColourNear(ColourAt(out, 27, 8), c.halfTransparent, what + ", half transparent");
  }
}

TEST_F(KolvaneConvertPictureTerms, RefusesABackgroundThatIsNoOpaqueColour) {
  WriteTransparentPicture(in / "p.png", "red", Magick::TrueColorMatteType);
  for (const char* colour : {"transparent", "#12345", "#1234567", "rgb(1,2,3)", "no-such-colour", "notacolour", ""}) {
    const ProcessResult r = program.Run({"--reset", "--background", colour, "-o", (temp / "out").string(),
                                         (in / "p.png").string()});
    EXPECT_EQ(r.exitStatus, 2) << colour;
    EXPECT_NE(r.err.find("--background takes white, black, another colour name or #RRGGBB"), std::string::npos)
        << colour << r.err;
  }
  EXPECT_FALSE(fs::exists(temp / "out"));
}

// The largest difference between neighbours of a row: how sharp its edge is.
int SteepestStep(const Magick::Image& image, unsigned y) {
  int steepest = 0;
  for (unsigned x = 1; x < image.columns(); ++x) {
    steepest = std::max(steepest, std::abs(ColourAt(image, x, y)[0] - ColourAt(image, x - 1, y)[0]));
  }
  return steepest;
}

TEST_F(KolvaneConvertPictureTerms, SharpeningIsOffByDefaultAndRaisesTheEdgesOfAReducedPicture) {
  // An edge that the reduction to a quarter softens: it falls within an output pixel.
  Magick::Image edge(Magick::Geometry(400, 40), Magick::Color("rgb(60,60,60)"));
  edge.type(Magick::TrueColorType);
  edge.fillColor(Magick::Color("rgb(190,190,190)"));
  edge.draw(Magick::DrawableRectangle(202, 0, 399, 39));
  test::WriteImage(edge, in / "soft-edge-when-reduced.png");
  const fs::path input = in / "soft-edge-when-reduced.png";

  const Magick::Image plain(Convert(input, {"--width", "100", "--quality", "100"}).string());
  const Magick::Image sharpened(Convert(input, {"--width", "100", "--quality", "100", "--sharpen"}).string());

  constexpr int kVisibleRise = 8;  // of 130 levels across the edge
  EXPECT_GE(SteepestStep(sharpened, 5), SteepestStep(plain, 5) + kVisibleRise);
  // Off, the picture is written as it was read: no pass over it changes a byte.
  EXPECT_EQ(ReadText(Convert(input, {})), EncodeJpeg(Magick::Image(input.string()), JpegParameters{}));
}

}  // namespace
}  // namespace kolvane::test
