// The JPEG read reduced while it decodes against the library's reader with the size hint followed
// by its scale: the same samples, the same attributes, and the library's own outcome for what the
// reader leaves to it (CMYK, other precisions, broken files).

#include "engine/decode/jpeg_reduced_reader.h"

#include <Magick++.h>
#include <gtest/gtest.h>
#include <magick/resource_.h>

// jpeglib.h needs FILE and size_t declared before it.
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include <csetjmp>
#include <cstdlib>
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
using test::LargestDifference;
using test::ProfilesOf;
using test::TempDir;

enum class Model { Grey, YCbCr, Rgb, Cmyk, Ycck };

struct JpegFixture {
  Size size;
  Model model = Model::YCbCr;
  int hSampling = 2;  // of the luma: 2 x 2 is 4:2:0, 2 x 1 is 4:2:2, 1 x 1 is 4:4:4
  int vSampling = 2;
  bool progressive = false;
  unsigned restartRows = 0;  // a restart marker after every this many rows of blocks
  bool arithmetic = false;
};

std::string Describe(const JpegFixture& f) {
  static const std::map<Model, std::string> models = {{Model::Grey, "grey"}, {Model::YCbCr, "YCbCr"},
                                                      {Model::Rgb, "RGB"},   {Model::Cmyk, "CMYK"},
                                                      {Model::Ycck, "YCCK"}};
  std::string text = std::to_string(f.size.width) + "x" + std::to_string(f.size.height) + " " + models.at(f.model);
  if (f.model == Model::YCbCr) text += " " + std::to_string(f.hSampling) + "x" + std::to_string(f.vSampling);
  if (f.progressive) text += " progressive";
  if (f.restartRows) text += " restarts";
  if (f.arithmetic) text += " arithmetic";
  return text;
}

// What goes into a file besides the pixels.
struct JpegMarkers {
  std::string comment;
  std::vector<std::pair<int, std::string>> applications;  // APPn number, data
  std::string iccProfile;
  bool density = false;
};

int ComponentsOf(Model model) {
  return model == Model::Grey ? 1 : model == Model::Cmyk || model == Model::Ycck ? 4 : 3;
}

struct EncoderErrors {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

[[noreturn]] void EncoderFailed(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<EncoderErrors*>(cinfo->err)->jump, 1);
}

void Write(jpeg_compress_struct& cinfo, int marker, const std::string& data) {
  jpeg_write_marker(&cinfo, marker, reinterpret_cast<const JOCTET*>(data.data()), static_cast<unsigned>(data.size()));
}

// libjpeg jumps back here on an error; nothing with a destructor lives in this frame.
bool Encode(jpeg_compress_struct& cinfo, EncoderErrors& errors, const JpegFixture& f, const JpegMarkers& markers,
            const unsigned char* pixels, unsigned char** out, unsigned long* outSize) {
  if (setjmp(errors.jump)) return false;
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, out, outSize);
  cinfo.image_width = f.size.width;
  cinfo.image_height = f.size.height;
  cinfo.input_components = ComponentsOf(f.model);
  cinfo.in_color_space = f.model == Model::Grey ? JCS_GRAYSCALE : cinfo.input_components == 4 ? JCS_CMYK : JCS_RGB;
  jpeg_set_defaults(&cinfo);
  if (f.model == Model::Rgb) jpeg_set_colorspace(&cinfo, JCS_RGB);
  if (f.model == Model::Ycck) jpeg_set_colorspace(&cinfo, JCS_YCCK);
  if (f.model == Model::YCbCr) {
    cinfo.comp_info[0].h_samp_factor = f.hSampling;
    cinfo.comp_info[0].v_samp_factor = f.vSampling;
  }
  jpeg_set_quality(&cinfo, 85, TRUE);
  cinfo.restart_in_rows = static_cast<int>(f.restartRows);
  cinfo.arith_code = f.arithmetic;
  if (f.progressive) jpeg_simple_progression(&cinfo);
  if (markers.density) {
    cinfo.density_unit = 1;  // dots per inch
    cinfo.X_density = 300;
    cinfo.Y_density = 300;
  }
  jpeg_start_compress(&cinfo, TRUE);
  if (!markers.comment.empty()) Write(cinfo, JPEG_COM, markers.comment);
  for (const auto& [number, data] : markers.applications) Write(cinfo, JPEG_APP0 + number, data);
  if (!markers.iccProfile.empty()) {
    jpeg_write_icc_profile(&cinfo, reinterpret_cast<const JOCTET*>(markers.iccProfile.data()),
                           static_cast<unsigned>(markers.iccProfile.size()));
  }
  const std::size_t rowBytes = std::size_t{f.size.width} * cinfo.input_components;
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<unsigned char*>(pixels + cinfo.next_scanline * rowBytes);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  return true;
}

// A picture with smooth ramps and fine noise, so that the decoder and the reduction have detail
// to get right.
std::string MakeJpeg(const JpegFixture& f, const JpegMarkers& markers = {}, unsigned seed = 11) {
  std::mt19937 random(seed);
  const int components = ComponentsOf(f.model);
  std::vector<unsigned char> pixels(std::size_t{f.size.width} * f.size.height * components);
  for (std::uint32_t y = 0; y < f.size.height; ++y) {
    for (std::uint32_t x = 0; x < f.size.width; ++x) {
      for (int c = 0; c < components; ++c) {
        const double ramp = (double(x) / f.size.width + double(y) / f.size.height + c * 0.3) / 2.9;
        pixels[(std::size_t{y} * f.size.width + x) * components + c] =
            static_cast<unsigned char>(std::min(255, int(ramp * 224) + int(random() % 32)));
      }
    }
  }
  jpeg_compress_struct cinfo{};
  EncoderErrors errors{};
  cinfo.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = EncoderFailed;
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  const bool encoded = Encode(cinfo, errors, f, markers, pixels.data(), &out, &outSize);
  jpeg_destroy_compress(&cinfo);
  std::string bytes = encoded ? std::string(reinterpret_cast<const char*>(out), outSize) : std::string();
  std::free(out);
  EXPECT_TRUE(encoded) << Describe(f);
  return bytes;
}

std::string SizeText(Size size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }

// The library's reader asked for `size`, as the loader calls it (it decodes at the smallest DCT
// scale that covers the size): nullopt when it fails with an error.
std::optional<Magick::Image> LibraryRead(const std::string& jpeg, Size size) {
  Magick::Image image;
  image.quiet(true);
  image.defineValue("jpeg", "size", SizeText(size));
  MagickCore::ExceptionInfo* exception = MagickCore::AcquireExceptionInfo();
  MagickCore::Image* read = MagickCore::BlobToImage(image.imageInfo(), jpeg.data(), jpeg.size(), exception);
  const bool failed = exception->severity >= MagickCore::ErrorException || read == nullptr;
  MagickCore::DestroyExceptionInfo(exception);
  if (failed) {
    if (read) MagickCore::DestroyImageList(read);
    return std::nullopt;
  }
  image.replaceImage(read);
  return image;
}

Magick::Image Scaled(Magick::Image image, Size size) {
  Magick::Geometry exact(size.width, size.height);
  exact.aspect(true);
  image.scale(exact);
  return image;
}

// The reader as the library's reader is compared with: a picture with an orientation is not turned.
std::optional<LoadedImage> LoadReduced(const fs::path& path, Size size, std::string* reason = nullptr) {
  LoadFailure failure;
  auto loaded = LoadImageFile(path, [size](Size) { return size; }, &failure, {}, LoadOrientation::AsStored);
  if (reason) *reason = failure.reason;
  return loaded;
}

// Returns the reduced picture, or an empty picture when it could not be loaded.
Magick::Image ExpectReducedAsTheLibraryScales(const TempDir& dir, const JpegFixture& fixture, Size to,
                                              const JpegMarkers& markers = {}) {
  const std::string what = Describe(fixture) + " -> " + SizeText(to);
  const std::string jpeg = MakeJpeg(fixture, markers);
  test::WriteText(dir / "picture.jpg", jpeg);
  const std::optional<Magick::Image> read = LibraryRead(jpeg, to);
  EXPECT_TRUE(read) << what;
  if (!read) return {};
  const Magick::Image expected = Scaled(*read, to);
  return ExpectLoadedAsTheLibrary(LoadReduced(dir / "picture.jpg", to), expected, fixture.size, to, 0, what);
}

// Every layout of the samples a camera or an editor writes.
std::vector<JpegFixture> EveryKindOfJpeg(Size size) {
  return {
      {size, Model::Grey, 1, 1},
      {size, Model::YCbCr, 2, 2},
      {size, Model::YCbCr, 2, 1},
      {size, Model::YCbCr, 1, 1},
      {size, Model::Rgb, 1, 1},
      {size, Model::YCbCr, 2, 2, true},
      {size, Model::Grey, 1, 1, true},
      {size, Model::YCbCr, 2, 1, false, 1},
      {size, Model::YCbCr, 2, 2, true, 2},
      {size, Model::YCbCr, 2, 2, false, 0, true},
  };
}

TEST(JpegReducedReader, EveryKindAndDctScaleReducesAsTheLibraryScales) {
  TempDir dir;
  // For 203 x 157, the sizes that make the library's reader pick each DCT scale: 8/8, 4/8, 3/8,
  // 2/8 (twice) and 1/8 (twice, down to a few pixels).
  const Size kTargets[] = {{202, 156}, {101, 78}, {67, 52}, {50, 39}, {29, 22}, {25, 19}, {3, 2}};
  for (const JpegFixture& fixture : EveryKindOfJpeg({203, 157})) {
    for (const Size& to : kTargets) ExpectReducedAsTheLibraryScales(dir, fixture, to);
  }
  // The decoder's scale gives one side, or both, exactly: that side is kept as it is.
  ExpectReducedAsTheLibraryScales(dir, {{160, 100}, Model::YCbCr}, {80, 49});
  ExpectReducedAsTheLibraryScales(dir, {{160, 100}, Model::YCbCr}, {80, 50});
  ExpectReducedAsTheLibraryScales(dir, {{100, 160}, Model::Grey, 1, 1}, {49, 80});
}

TEST(JpegReducedReader, ACameraPictureReducesAsTheLibraryScales) {
  TempDir dir;
  ExpectReducedAsTheLibraryScales(dir, {{5640, 3172}, Model::YCbCr}, {800, 450});
}

// EXIF as a camera writes it: a little-endian TIFF header and one directory that turns the picture
// (orientation 6: the top is on the right).
std::string ExifTurnedRight() {
  return std::string("Exif\0\0II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0\x06\0\0\0\0\0\0\0", 32);
}

std::string Xmp() {
  return std::string("http://ns.adobe.com/xap/1.0/\0", 29) +
         "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
         "<rdf:Description xmlns:dc=\"http://purl.org/dc/elements/1.1/\" dc:format=\"image/jpeg\"/>"
         "</rdf:RDF></x:xmpmeta>";
}

// A Photoshop resource block with an IPTC caption.
std::string PhotoshopIptc() {
  const std::string caption("\x1c\x02\x78\x00\x07" "caption", 12);
  std::string block("Photoshop 3.0\0" "8BIM\x04\x04\0\0", 22);
  block += std::string{0, 0, 0, static_cast<char>(caption.size())} + caption;
  if (caption.size() % 2) block += '\0';
  return block;
}

TEST(JpegReducedReader, KeepsWhatTheLibraryReadsFromTheMarkers) {
  TempDir dir;
  for (Model model : {Model::YCbCr, Model::Grey}) {
    JpegMarkers markers;
    markers.comment = "written by a camera";
    markers.applications = {{1, ExifTurnedRight()}, {1, Xmp()}, {13, PhotoshopIptc()}, {9, "a maker's own data"}};
    markers.iccProfile = IccProfile(model == Model::Grey);
    markers.density = true;
    const Magick::Image reduced =
        ExpectReducedAsTheLibraryScales(dir, {{120, 90}, model, model == Model::Grey ? 1 : 2, 2}, {37, 25}, markers);
    // What the writer and the pipeline take over.
    EXPECT_EQ(reduced.comment(), "written by a camera");
    for (const char* profile : {"icc", "exif", "xmp", "8bim", "app9"}) {
      EXPECT_EQ(ProfilesOf(reduced).count(profile), 1u) << profile;
    }
    EXPECT_EQ(reduced.orientation(), Magick::RightTopOrientation);
    EXPECT_EQ(reduced.resolutionUnits(), Magick::PixelsPerInchResolution);
    EXPECT_EQ(reduced.xResolution(), 300.0);
    EXPECT_EQ(reduced.colorSpace(), model == Model::Grey ? Magick::GRAYColorspace : Magick::sRGBColorspace);
    EXPECT_EQ(reduced.attribute("jpeg:sampling-factor"), model == Model::Grey ? "1x1" : "2x2,1x1,1x1");
  }
}

// The library's outcome: refused as the library refuses it (a picture of no pixels is refused by
// the loader); or, when the reader leaves the file to the library, the library's picture at the
// DCT scale, for the pipeline's scale to finish (what the library makes of a broken file's pixels
// is its own business); or, when libjpeg finds nothing unusual, the reader's picture, which is the
// library's scaled.
void ExpectTheLibrarysOutcome(const fs::path& path, Size to, const std::string& what) {
  std::optional<Magick::Image> expected = LibraryRead(test::ReadText(path), to);
  if (expected && expected->columns() == 0) expected.reset();
  std::string reason;
  const std::optional<LoadedImage> loaded = LoadReduced(path, to, &reason);
  ASSERT_EQ(bool(loaded), bool(expected)) << what << ": " << reason;
  if (!loaded) return;
  if (loaded->image.columns() == to.width && loaded->image.rows() == to.height) {
    EXPECT_EQ(LargestDifference(Scaled(*expected, to), loaded->image), 0) << what;
    return;
  }
  EXPECT_EQ(loaded->image.columns(), expected->columns()) << what;
  EXPECT_EQ(loaded->image.rows(), expected->rows()) << what;
}

TEST(JpegReducedReader, LeavesToTheLibraryWhatItDoesNotTake) {
  TempDir dir;
  for (Model model : {Model::Cmyk, Model::Ycck}) {
    const JpegFixture fixture{{96, 64}, model, 1, 1};
    test::WriteText(dir / "four-components.jpg", MakeJpeg(fixture));
    ExpectTheLibrarysOutcome(dir / "four-components.jpg", {30, 20}, Describe(fixture));
  }
  // A precision this libjpeg does not decode: the library fails it, as it does without a reduction.
  std::string twelveBits = MakeJpeg({{96, 64}, Model::YCbCr});
  const std::size_t frame = twelveBits.find("\xFF\xC0");
  ASSERT_NE(frame, std::string::npos);
  twelveBits[frame + 4] = 12;
  test::WriteText(dir / "twelve-bits.jpg", twelveBits);
  ExpectTheLibrarysOutcome(dir / "twelve-bits.jpg", {30, 20}, "12 bits");

  // A picture at the decoder's scale wider than the library takes: refused as the library refuses it.
  test::WriteText(dir / "wide.jpg", MakeJpeg({{300, 200}, Model::YCbCr}));
  const MagickCore::MagickSizeType widthLimit = MagickCore::GetMagickResourceLimit(MagickCore::WidthResource);
  MagickCore::SetMagickResourceLimit(MagickCore::WidthResource, 112);
  ExpectTheLibrarysOutcome(dir / "wide.jpg", {100, 60}, "113 pixels wide at 3/8, beyond the limit");
  ExpectTheLibrarysOutcome(dir / "wide.jpg", {50, 50}, "75 pixels wide at 2/8, within the limit");
  MagickCore::SetMagickResourceLimit(MagickCore::WidthResource, widthLimit);
  ASSERT_EQ(MagickCore::GetMagickResourceLimit(MagickCore::WidthResource), widthLimit);

  test::WriteText(dir / "plain.jpg", MakeJpeg({{96, 64}, Model::YCbCr}));
  for (Size notSmaller : {Size{96, 20}, Size{30, 64}, Size{200, 200}, Size{0, 10}}) {
    const auto loaded = LoadReduced(dir / "plain.jpg", notSmaller);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->image.columns(), 96u) << SizeText(notSmaller);
  }
}

// A broken file has the outcome it has without this reader: the library's reader decides.
TEST(JpegReducedReader, BrokenFilesEndAsTheLibraryEndsThem) {
  TempDir dir;
  const JpegFixture baseline{{300, 200}, Model::YCbCr}, progressive{{300, 200}, Model::YCbCr, 2, 2, true};
  for (const JpegFixture& fixture : {baseline, progressive}) {
    const std::string jpeg = MakeJpeg(fixture);
    const std::size_t scan = jpeg.find("\xFF\xDA");
    ASSERT_NE(scan, std::string::npos);
    std::string badData = jpeg;
    badData.replace((scan + jpeg.size()) / 2, 16, 16, '\xFF');
    std::string extraBytes = jpeg;
    extraBytes.insert(jpeg.size() - 2, "extra");
    const std::map<std::string, std::string> broken = {
        {"truncated-in-scan.jpg", jpeg.substr(0, (scan + jpeg.size()) / 2)},
        {"without-end-marker.jpg", jpeg.substr(0, jpeg.size() - 2)},
        {"bad-data.jpg", badData},
        {"bytes-before-end-marker.jpg", extraBytes},
        {"header-only.jpg", jpeg.substr(0, scan)},
    };
    for (const auto& [name, bytes] : broken) {
      test::WriteText(dir / name, bytes);
      ExpectTheLibrarysOutcome(dir / name, {100, 50}, Describe(fixture) + " " + name);
    }
  }
}

// Mean difference of the colour samples, as a fraction of their range.
double MeanDifference(const Magick::Image& a, const Magick::Image& b) {
  using MagickCore::Quantum;
  const Magick::PixelPacket* p = a.getConstPixels(0, 0, a.columns(), a.rows());
  const Magick::PixelPacket* q = b.getConstPixels(0, 0, b.columns(), b.rows());
  const std::size_t pixels = a.columns() * a.rows();
  double sum = 0;
  for (std::size_t i = 0; i < pixels; ++i) {
    sum += std::abs(p[i].red - q[i].red) + std::abs(p[i].green - q[i].green) + std::abs(p[i].blue - q[i].blue);
  }
  return sum / (3.0 * pixels * QuantumRange);
}

int ScansIn(const std::string& jpeg) {
  int scans = 0;
  for (std::size_t at = jpeg.find("\xFF\xDA"); at != std::string::npos; at = jpeg.find("\xFF\xDA", at + 2)) ++scans;
  return scans;
}

// A preview of a progressive file at 1/8 scale (or less) is drawn from the scans that hold the DC
// coefficients, and looks as the picture from every scan does; anything else reads every scan.
TEST(JpegReducedReader, APreviewAtAnEighthReadsAProgressiveFilesDcScansAlone) {
  TempDir dir;
  constexpr double kLargestMeanDifference = 0.01;  // of the range
  const Size full{640, 480};
  struct Case {
    JpegFixture fixture;
    Size to;
    bool partly;
  } cases[] = {
      {{full, Model::YCbCr, 2, 2, true}, {80, 60}, true},
      {{full, Model::YCbCr, 1, 1, true}, {40, 25}, true},
      {{full, Model::Grey, 1, 1, true}, {70, 50}, true},
      {{full, Model::YCbCr, 2, 2, true, 2}, {80, 60}, true},
      {{full, Model::YCbCr, 2, 2, true}, {120, 90}, false},  // at 2/8 every scan counts
      {{full, Model::YCbCr, 2, 2, false}, {80, 60}, false},  // one scan holds everything
  };
  for (const Case& c : cases) {
    const std::string what = Describe(c.fixture) + " -> " + SizeText(c.to);
    const std::string jpeg = MakeJpeg(c.fixture);
    test::WriteText(dir / "picture.jpg", jpeg);
    const std::optional<LoadedImage> everyScan = LoadReduced(dir / "picture.jpg", c.to);
    ASSERT_TRUE(everyScan) << what;
    PreviewScansOnly scans;
    const std::optional<LoadedImage> preview = LoadReduced(dir / "picture.jpg", c.to);
    ASSERT_TRUE(preview) << what;
    EXPECT_EQ(scans.DecodedPartly(), c.partly) << what;
    ASSERT_EQ(preview->image.columns(), everyScan->image.columns()) << what;
    ASSERT_EQ(preview->image.rows(), everyScan->image.rows()) << what;
    if (c.partly) {
      EXPECT_LT(scans.ScansRead(), ScansIn(jpeg)) << what;
      const double difference = MeanDifference(preview->image, everyScan->image);
      EXPECT_LE(difference, kLargestMeanDifference) << what;
      std::printf("%s: %d of %d scans, mean difference %.5f of the range\n", what.c_str(), scans.ScansRead(),
                  ScansIn(jpeg), difference);
    } else {
      EXPECT_EQ(LargestDifference(preview->image, everyScan->image), 0) << what;
    }
  }
}

}  // namespace
}  // namespace kolvane
