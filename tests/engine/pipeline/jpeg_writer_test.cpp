/*
 * Tests EncodeJpeg, EncodeJpegWithin and EncodeHandedOverJpegWithin by reading their output back
 * through libjpeg and comparing it with the image library's own JPEG writer. ReadFacts and
 * DecodeSamples turn a file into its header facts, tables, markers and decoded samples.
 * LibjpegTables gives the tables libjpeg would set up for a quality. Parameterised suites then
 * check header, markers, pixels and sometimes exact bytes against the library. Further tests cover
 * quality clamping, Huffman optimisation, smoothing, colour models, chroma sampling, JFIF density,
 * metadata placement, text carried by the input, size errors, the quality search under a byte
 * limit, and a picture handed over row by row.
 */
#include "engine/pipeline/jpeg_writer.h"

// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>

#include <gtest/gtest.h>
#include <jpeglib.h>

#include <algorithm>
#include <cstdint>
#include <csetjmp>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/test_support.h"

namespace kolvane {
namespace {

using Magick::Quantum;

// ---------------------------------------------------------------------------------------------
// Reading a JPEG file back with libjpeg.

struct Marker {
  // The marker code, such as JPEG_COM or JPEG_APP0 + n, with its payload after the length field.
  int code;
  std::string data;
  bool operator==(const Marker&) const = default;
};

// Holds the libjpeg table without the unused slot 0 of bits, so two tables compare equal exactly
// when their code lengths and symbols match.
struct HuffmanTable {
  std::vector<UINT8> bits;    // codes per length 1..16
  std::vector<UINT8> values;  // symbols in code order
  bool operator==(const HuffmanTable&) const = default;
};

// The parts of a file the tests compare. Only ReadFacts fills it: one entry per component in
// sampling, and one per table slot that libjpeg filled.
struct JpegFacts {
  unsigned width = 0;
  unsigned height = 0;
  int components = 0;
  J_COLOR_SPACE colorSpace = JCS_UNKNOWN;
  std::vector<std::pair<int, int>> sampling;  // horizontal, vertical per component
  bool progressive = false;
  bool arithmetic = false;
  int frameMarker = 0;  // the SOFn code
  bool jfif = false;
  int densityUnit = 0;
  unsigned xDensity = 0;
  unsigned yDensity = 0;
  bool adobe = false;
  int adobeTransform = 0;
  std::vector<std::vector<UINT16>> quantTables;  // natural order
  std::vector<HuffmanTable> dcTables;
  std::vector<HuffmanTable> acTables;
  std::vector<Marker> markers;  // APPn and COM, in file order
  std::string icc;              // reassembled from the APP2 chunks
};

// manager has to be the first member: libjpeg hands back a pointer to it, and JumpOut casts that
// pointer to the whole ErrorTrap.
struct ErrorTrap {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// libjpeg's error_exit must not return. The message is formatted into the trap first, because
// after the jump the libjpeg state is only fit to be destroyed.
[[noreturn]] void JumpOut(j_common_ptr info) {
  auto* trap = reinterpret_cast<ErrorTrap*>(info->err);
  info->err->format_message(info, trap->message);
  std::longjmp(trap->jump, 1);
}

// Owns one libjpeg decompressor reading from the given bytes. The string must outlive the Decoder
// because jpeg_mem_src only points at its data.
struct Decoder {
  explicit Decoder(const std::string& jpeg) {
    info.err = jpeg_std_error(&trap.manager);
    // Replacing error_exit turns a fatal libjpeg error into a longjmp back to the caller's setjmp
    // instead of ending the process.
    trap.manager.error_exit = JumpOut;
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size());
    // Markers are saved only if asked for before jpeg_read_header. The 0xFFFF limit keeps each COM
    // and APP0 to APP15 payload whole so that markers can be compared byte for byte.
    jpeg_save_markers(&info, JPEG_COM, 0xFFFF);
    for (int app = 0; app < 16; ++app) jpeg_save_markers(&info, JPEG_APP0 + app, 0xFFFF);
  }
  ~Decoder() { jpeg_destroy_decompress(&info); }
  // info.err points into this object's own trap, so a copy would report errors through the
  // original's trap.
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  jpeg_decompress_struct info{};
  ErrorTrap trap{};
};

// libjpeg keeps code counts in bits[1..16]. Their sum is how many entries of huffval are in use,
// and the rest of that fixed-size array is ignored.
HuffmanTable CopyHuffman(const JHUFF_TBL& table) {
  HuffmanTable copy;
  copy.bits.assign(table.bits + 1, table.bits + 17);
  int count = 0;
  for (UINT8 n : copy.bits) count += n;
  copy.values.assign(table.huffval, table.huffval + count);
  return copy;
}

// Walks the marker segments after the 2-byte SOI by adding each big-endian segment length plus 2
// to the position. It returns the first SOFn code, skipping C4 (Huffman tables), C8 and CC
// (arithmetic conditioning), which share the range. It returns 0 if the headers end without a
// frame marker.
int FrameMarkerOf(const std::string& jpeg) {
  for (std::size_t at = 2; at + 3 < jpeg.size();) {
    const int code = static_cast<unsigned char>(jpeg[at + 1]);
    if (code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC) return code;
    at += 2 + (static_cast<unsigned char>(jpeg[at + 2]) << 8 | static_cast<unsigned char>(jpeg[at + 3]));
  }
  return 0;
}

// All of this is available once jpeg_read_header has run; no pixel has to be decoded.
void CopyFacts(const jpeg_decompress_struct& info, JpegFacts& facts) {
  facts.width = info.image_width;
  facts.height = info.image_height;
  facts.components = info.num_components;
  facts.colorSpace = info.jpeg_color_space;
  for (int c = 0; c < info.num_components; ++c)
    facts.sampling.emplace_back(info.comp_info[c].h_samp_factor, info.comp_info[c].v_samp_factor);
  facts.progressive = info.progressive_mode;
  facts.arithmetic = info.arith_code;
  facts.jfif = info.saw_JFIF_marker;
  facts.densityUnit = info.density_unit;
  facts.xDensity = info.X_density;
  facts.yDensity = info.Y_density;
  facts.adobe = info.saw_Adobe_marker;
  facts.adobeTransform = info.Adobe_transform;
  // Table slots are copied in slot order with empty slots skipped, so the vectors compare the
  // tables the file defines.
  for (const JQUANT_TBL* table : info.quant_tbl_ptrs)
    if (table != nullptr) facts.quantTables.emplace_back(table->quantval, table->quantval + DCTSIZE2);
  for (const JHUFF_TBL* table : info.dc_huff_tbl_ptrs)
    if (table != nullptr) facts.dcTables.push_back(CopyHuffman(*table));
  for (const JHUFF_TBL* table : info.ac_huff_tbl_ptrs)
    if (table != nullptr) facts.acTables.push_back(CopyHuffman(*table));
  // libjpeg links the saved markers in the order they appear in the file, which gives markers its
  // file order.
  for (jpeg_saved_marker_ptr m = info.marker_list; m != nullptr; m = m->next)
    facts.markers.push_back({m->marker, std::string(reinterpret_cast<const char*>(m->data), m->data_length)});
}

// Any libjpeg error during header reading comes back through the longjmp as a runtime_error
// carrying libjpeg's message. Decoder's destructor then frees the decompressor as the exception
// unwinds.
JpegFacts ReadFacts(const std::string& jpeg) {
  JpegFacts facts;
  Decoder decoder(jpeg);
  JOCTET* icc = nullptr;
  unsigned iccLength = 0;
  // setjmp must run in this frame before any libjpeg call that can fail, because the jump may only
  // return to a frame that is still live.
  if (setjmp(decoder.trap.jump) != 0) throw std::runtime_error(decoder.trap.message);
  jpeg_read_header(&decoder.info, TRUE);
  CopyFacts(decoder.info, facts);
  // The ICC reader joins the APP2 chunks in their sequence order into one buffer allocated with
  // malloc, which is why free releases it.
  if (jpeg_read_icc_profile(&decoder.info, &icc, &iccLength)) {
    facts.icc.assign(reinterpret_cast<const char*>(icc), iccLength);
    std::free(icc);
  }
  // libjpeg does not report which SOFn it read, so the frame marker is found by walking the raw
  // bytes.
  facts.frameMarker = FrameMarkerOf(jpeg);
  return facts;
}

// The decoded samples in the file's natural output (RGB, grey or CMYK as stored).
std::vector<JSAMPLE> DecodeSamples(const std::string& jpeg) {
  // Samples are laid out row after row, each row output_width times output_components bytes, in
  // the colour space libjpeg outputs by default.
  std::vector<JSAMPLE> samples;
  Decoder decoder(jpeg);
  if (setjmp(decoder.trap.jump) != 0) throw std::runtime_error(decoder.trap.message);
  jpeg_read_header(&decoder.info, TRUE);
  jpeg_start_decompress(&decoder.info);
  const std::size_t rowBytes = std::size_t{decoder.info.output_width} * decoder.info.output_components;
  samples.resize(rowBytes * decoder.info.output_height);
  while (decoder.info.output_scanline < decoder.info.output_height) {
    // Each call decodes one row straight into its place in the buffer, found from the current
    // output_scanline.
    JSAMPROW row = samples.data() + decoder.info.output_scanline * rowBytes;
    jpeg_read_scanlines(&decoder.info, &row, 1);
  }
  jpeg_finish_decompress(&decoder.info);
  return samples;
}

// Compares only as far as the shorter vector reaches; callers check sizes through the header facts
// first.
int MaxDifference(const std::vector<JSAMPLE>& a, const std::vector<JSAMPLE>& b) {
  int most = 0;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) most = std::max(most, std::abs(a[i] - b[i]));
  return most;
}

// What libjpeg itself sets up for a colour image at a quality: the expected tables.
struct ReferenceTables {
  std::vector<std::vector<UINT16>> quant;
  HuffmanTable dc;  // luma tables
  HuffmanTable ac;
};

// Sets up a compressor without writing anything, just to let jpeg_set_defaults and
// jpeg_set_quality fill the tables. Passing TRUE for force_baseline caps every quantisation value
// at 255.
ReferenceTables LibjpegTables(int quality) {
  jpeg_compress_struct info{};
  jpeg_error_mgr error;
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  info.in_color_space = JCS_RGB;
  info.input_components = 3;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  ReferenceTables tables;
  // Slot 0 holds the luma table and slot 1 the chroma table, which jpeg_set_quality fills for a
  // 3-component input.
  for (int t = 0; t < 2; ++t)
    tables.quant.emplace_back(info.quant_tbl_ptrs[t]->quantval, info.quant_tbl_ptrs[t]->quantval + DCTSIZE2);
  tables.dc = CopyHuffman(*info.dc_huff_tbl_ptrs[0]);
  tables.ac = CopyHuffman(*info.ac_huff_tbl_ptrs[0]);
  jpeg_destroy_compress(&info);
  return tables;
}

// ---------------------------------------------------------------------------------------------
// Fixtures.

constexpr unsigned kWidth = 67;   // not a multiple of the 16-pixel MCU
constexpr unsigned kHeight = 45;  // three row blocks, the last one short
const JpegParameters kDefaults{};

// The image is taken by value so that setting quiet, format and quality leaves the caller's image
// unchanged. quiet keeps the library's warnings from failing the write.
std::string LibraryJpeg(Magick::Image image, int quality) {
  image.quiet(true);
  image.magick("JPEG");
  image.quality(quality);
  Magick::Blob blob;
  image.write(&blob);
  return std::string(static_cast<const char*>(blob.data()), blob.length());
}

Magick::Image ReadJpeg(const std::string& jpeg) {
  Magick::Image image;
  image.read(Magick::Blob(jpeg.data(), jpeg.size()));
  return image;
}

void SetProfile(Magick::Image& image, const char* name, const std::string& bytes) {
  // modifyImage gives this image its own copy before the profile is attached through the C API, so
  // copies that shared the same data keep their profiles.
  image.modifyImage();
  MagickCore::StringInfo* profile = MagickCore::BlobToStringInfo(bytes.data(), bytes.size());
  MagickCore::SetImageProfile(image.image(), name, profile);
  MagickCore::DestroyStringInfo(profile);
}

std::string ProfileOf(const Magick::Image& image, const char* name) {
  // Returns an empty string when the image has no such profile, so an absent profile and an empty
  // one compare equal.
  const MagickCore::StringInfo* profile = MagickCore::GetImageProfile(image.constImage(), name);
  if (profile == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(MagickCore::GetStringInfoDatum(profile)),
                     MagickCore::GetStringInfoLength(profile));
}

// Colour ramps with a fine stripe pattern, so that the DCT and the chroma sampling have detail.
Magick::Image DetailedColourOfSize(unsigned width, unsigned height) {
  // Only one pixel in five, where (x + 2y) is a multiple of 5, gets its blue replaced by the
  // inverse of its red. This gives diagonal stripes of colour contrast across the ramp.
  Magick::Image image = test::MakeGradientImage(width, height);
  image.modifyImage();
  Magick::Pixels view(image);
  Magick::PixelPacket* pixels = view.get(0, 0, width, height);
  for (unsigned y = 0; y < height; ++y)
    for (unsigned x = 0; x < width; ++x)
      if ((x + 2 * y) % 5 == 0) pixels[y * width + x].blue = QuantumRange - pixels[y * width + x].red;
  view.sync();
  return image;
}

Magick::Image DetailedColour() { return DetailedColourOfSize(kWidth, kHeight); }

// Grey pixels in an sRGB image with no type recorded: only the pixels say it is grey.
Magick::Image GreyRampOfSize(unsigned width, unsigned height) {
  // Each pixel gets level (7x + 3y) mod 64 out of 63 of the full range in all three channels. For
  // example x = 2, y = 1 gives 17/63 of the range. Nothing marks the image as grey except its
  // pixels.
  Magick::Image image(Magick::Geometry(width, height), Magick::Color("black"));
  image.modifyImage();
  Magick::Pixels view(image);
  Magick::PixelPacket* pixels = view.get(0, 0, width, height);
  for (unsigned y = 0; y < height; ++y)
    for (unsigned x = 0; x < width; ++x) {
      const auto level = static_cast<Quantum>(QuantumRange * ((x * 7 + y * 3) % 64) / 63);
      pixels[y * width + x].red = pixels[y * width + x].green = pixels[y * width + x].blue = level;
    }
  view.sync();
  return image;
}

Magick::Image GreyRamp() { return GreyRampOfSize(kWidth, kHeight); }

Magick::Image WithColourSpace(Magick::Image image, Magick::ColorspaceType space) {
  image.colorSpace(space);
  return image;
}

Magick::Image WithResolution(Magick::Image image, double x, double y, Magick::ResolutionType units) {
  image.resolutionUnits(units);
  // The resolution fields are written directly after modifyImage, so only this image's own copy
  // changes.
  image.modifyImage();
  image.image()->x_resolution = x;
  image.image()->y_resolution = y;
  return image;
}

Magick::Image HalfTransparent() {
  Magick::Image image = DetailedColour();
  // Half the full opacity on every pixel; a JPEG has no alpha, so the writer must drop it as the
  // library does.
  image.matte(true);
  image.opacity(QuantumRange / 2);
  return image;
}

Magick::Image Palette() {
  Magick::Image image = DetailedColour();
  // Reduces the picture to at most 16 colours, so the image reaching the writer is a palette
  // image.
  image.quantizeColors(16);
  image.quantize();
  return image;
}

const std::string kExif("Exif\0\0MM\0*\0\0\0\x08\0\x01\x01\x0e\0\x02\0\0\0\x04test\0\0\0\0", 32);
const std::string kXmp =
    "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?><x:xmpmeta xmlns:x='adobe:ns:meta/'>"
    "<rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description rdf:about='' "
    "xmlns:dc='http://purl.org/dc/elements/1.1/'><dc:format>image/jpeg</dc:format></rdf:Description>"
    "</rdf:RDF></x:xmpmeta><?xpacket end='w'?>";
const std::string kIptc("\x1c\x02\x00\x00\x02\x00\x04\x1c\x02\x78\x00\x07" "caption", 19);
// Only the colour space field of the header matters to the writer.
std::string FakeIcc(std::size_t size, std::string_view colourSpace) {
  // The filler bytes mean nothing. The four bytes at offset 16 are the ICC header's data colour
  // space field, which the writer checks against the colour model it stores.
  std::string icc(size, '\x11');
  icc.replace(16, 4, colourSpace);
  return icc;
}
const std::string kIcc = FakeIcc(300, "RGB ");

Magick::Image WithMetadata() {
  Magick::Image image = DetailedColour();
  image.comment("a comment");
  // Each profile is set under the library's own profile name, and the comment is set too. One
  // image therefore carries every kind of metadata the writer places in markers.
  SetProfile(image, "ICC", kIcc);
  SetProfile(image, "EXIF", kExif);
  SetProfile(image, "XMP", kXmp);
  SetProfile(image, "IPTC", kIptc);
  SetProfile(image, "APP12", "Ducky data");
  return image;
}

// A JPEG file read back remembers its sampling, which the library's writer would keep.
Magick::Image ReadBackFullChroma() { return ReadJpeg(LibraryJpeg(DetailedColour(), 95)); }

std::uint32_t Crc32(std::string_view bytes) {
  // The CRC-32 that PNG chunks carry: the reflected polynomial, started at all ones and inverted
  // at the end. The mask 0u - (crc & 1u) is all ones only when the low bit is set.
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::string BigEndian32(std::uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
          static_cast<char>(value)};
}

// A PNG file of the picture with tEXt chunks (the library's writer would not write these names),
// read back.
Magick::Image PngWithText(Magick::Image image, const std::vector<std::pair<std::string, std::string>>& text) {
  image.magick("PNG");
  Magick::Blob blob;
  image.write(&blob);
  std::string png(static_cast<const char*>(blob.data()), blob.length());
  constexpr std::size_t kIendChunkBytes = 12;
  // Each chunk's length counts only the keyword, the NUL and the value, not the 4-byte type. The
  // CRC covers type and data, which is exactly body. Chunks go just before the 12-byte IEND chunk,
  // which must stay last.
  for (const auto& [name, value] : text) {
    const std::string body = "tEXt" + name + '\0' + value;
    const std::string chunk = BigEndian32(static_cast<std::uint32_t>(body.size() - 4)) + body + BigEndian32(Crc32(body));
    png.insert(png.size() - kIendChunkBytes, chunk);
  }
  // Reading the file back makes the text chunks image properties, which is how they would reach
  // the writer.
  Magick::Image read;
  read.read(Magick::Blob(png.data(), png.size()));
  return read;
}

// ---------------------------------------------------------------------------------------------
// Against the image library's own writer.

struct LibraryCase {
  const char* name;
  std::function<Magick::Image()> make;
  int quality;
};

class JpegWriterMatchesLibrary : public testing::TestWithParam<LibraryCase> {};

TEST_P(JpegWriterMatchesLibrary, SameHeaderMarkersAndPixels) {
  // The third parameter asks for optimal Huffman tables with no smoothing, which are the library
  // writer's choices. The Huffman tables themselves are not compared here, only the header,
  // quantisation tables, markers and pixels.
  const Magick::Image image = GetParam().make();
  const int quality = GetParam().quality;
  const std::string expected = LibraryJpeg(image, quality);
  const std::string actual = EncodeJpeg(image, {quality, 0, true});

  const JpegFacts want = ReadFacts(expected);
  const JpegFacts got = ReadFacts(actual);
  EXPECT_EQ(got.width, want.width);
  EXPECT_EQ(got.height, want.height);
  EXPECT_EQ(got.components, want.components);
  EXPECT_EQ(got.colorSpace, want.colorSpace);
  EXPECT_EQ(got.sampling, want.sampling);
  EXPECT_EQ(got.jfif, want.jfif);
  EXPECT_EQ(got.densityUnit, want.densityUnit);
  EXPECT_EQ(got.xDensity, want.xDensity);
  EXPECT_EQ(got.yDensity, want.yDensity);
  EXPECT_EQ(got.adobe, want.adobe);
  EXPECT_EQ(got.adobeTransform, want.adobeTransform);
  EXPECT_EQ(got.quantTables, want.quantTables);
  EXPECT_EQ(got.markers, want.markers);
  // The two files may still decode to slightly different samples, so up to 2 levels are allowed.
  EXPECT_LE(MaxDifference(DecodeSamples(actual), DecodeSamples(expected)), 2);
}

// With the library's own choices (no smoothing, optimal tables) nothing is left to differ,
// down to the DCT method it picks for the quality.
TEST_P(JpegWriterMatchesLibrary, SameBytesWithTheLibrarysChoices) {
  const Magick::Image image = GetParam().make();
  // Byte equality also covers the Huffman tables, the scan layout and every marker.
  EXPECT_EQ(EncodeJpeg(image, {GetParam().quality, 0, true}), LibraryJpeg(image, GetParam().quality));
}

INSTANTIATE_TEST_SUITE_P(
    Images, JpegWriterMatchesLibrary,
    testing::Values(
        LibraryCase{"ColourQuality75", DetailedColour, 75},
        LibraryCase{"ColourQuality89", DetailedColour, 89},
        LibraryCase{"ColourQuality90FullChroma", DetailedColour, 90},
        LibraryCase{"ColourQuality100", DetailedColour, 100},
        LibraryCase{"GreyPixels", GreyRamp, 75},
        LibraryCase{"GreyColourSpace", [] { return WithColourSpace(DetailedColour(), Magick::GRAYColorspace); }, 75},
        LibraryCase{"GreyAskedAsTrueColour",
                    [] {
                      // A grey picture whose type is set to true colour must come out in colour,
                      // as the library's writer stores it.
                      Magick::Image image = GreyRamp();
                      image.type(Magick::TrueColorType);
                      return image;
                    },
                    75},
        LibraryCase{"Cmyk", [] { return WithColourSpace(DetailedColour(), Magick::CMYKColorspace); }, 75},
        LibraryCase{"CmykFullChroma", [] { return WithColourSpace(DetailedColour(), Magick::CMYKColorspace); }, 95},
        LibraryCase{"LinearRgbConverted", [] { return WithColourSpace(DetailedColour(), Magick::RGBColorspace); }, 75},
        LibraryCase{"LabConverted", [] { return WithColourSpace(DetailedColour(), Magick::LabColorspace); }, 75},
        LibraryCase{"PixelsPerInch",
                    [] { return WithResolution(DetailedColour(), 300, 200, Magick::PixelsPerInchResolution); }, 75},
        LibraryCase{"PixelsPerCentimetre",
                    [] { return WithResolution(DetailedColour(), 118.1, 50, Magick::PixelsPerCentimeterResolution); },
                    75},
        LibraryCase{"ResolutionWithoutUnit",
                    [] { return WithResolution(DetailedColour(), 72, 72, Magick::UndefinedResolution); }, 75},
        LibraryCase{"CmykWithResolution",
                    [] {
                      return WithResolution(WithColourSpace(DetailedColour(), Magick::CMYKColorspace), 300, 300,
                                            Magick::PixelsPerInchResolution);
                    },
                    75},
        LibraryCase{"AlphaIgnored", HalfTransparent, 75},
        LibraryCase{"Palette", Palette, 75},
        LibraryCase{"Metadata", WithMetadata, 75}),
    [](const testing::TestParamInfo<LibraryCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// The parameters the library's writer cannot take.

struct QualityCase {
  int compress;
  int effective;  // the libjpeg quality the tables must come from
};

class JpegWriterQuality : public testing::TestWithParam<QualityCase> {};

TEST_P(JpegWriterQuality, QuantisationTablesAreLibjpegsBaselineTables) {
  // Compress values outside 1 to 100 must be clamped before the tables are made: 0 and -5 give 1,
  // and 250 gives 100.
  const JpegFacts facts = ReadFacts(EncodeJpeg(DetailedColour(), {GetParam().compress, 0, true}));
  EXPECT_EQ(facts.quantTables, LibjpegTables(GetParam().effective).quant);
  for (const auto& table : facts.quantTables)
    EXPECT_LE(*std::max_element(table.begin(), table.end()), 255) << "baseline tables hold 8-bit values";
}

INSTANTIATE_TEST_SUITE_P(Compress, JpegWriterQuality,
                         testing::Values(QualityCase{0, 1}, QualityCase{1, 1}, QualityCase{-5, 1},
                                         QualityCase{50, 50}, QualityCase{75, 75}, QualityCase{100, 100},
                                         QualityCase{250, 100}));

TEST(JpegWriterHuffman, OptimalTablesAreComputedOnlyWhenAsked) {
  const Magick::Image image = DetailedColour();
  // Both files use quality 75 with no smoothing; only the third parameter differs.
  const std::string optimal = EncodeJpeg(image, {75, 0, true});
  const std::string standard = EncodeJpeg(image, {75, 0, false});
  const ReferenceTables reference = LibjpegTables(75);

  const JpegFacts standardFacts = ReadFacts(standard);
  ASSERT_FALSE(standardFacts.dcTables.empty());
  EXPECT_EQ(standardFacts.dcTables[0], reference.dc);
  EXPECT_EQ(standardFacts.acTables[0], reference.ac);

  const JpegFacts optimalFacts = ReadFacts(optimal);
  ASSERT_FALSE(optimalFacts.dcTables.empty());
  // Only the AC table is required to differ. An optimised DC table can coincide with the standard
  // one for a small picture.
  EXPECT_NE(optimalFacts.acTables[0], reference.ac);
  EXPECT_LT(optimal.size(), standard.size());
  // Huffman coding is lossless, so changing the tables must not change a single decoded sample.
  EXPECT_EQ(DecodeSamples(optimal), DecodeSamples(standard)) << "only the entropy coding differs";
}

TEST(JpegWriterSmoothing, SmoothingFlattensFineDetail) {
  const Magick::Image image = DetailedColour();
  const std::string sharp = EncodeJpeg(image, {75, 0, true});
  const std::string smooth = EncodeJpeg(image, {75, 100, true});
  EXPECT_LT(smooth.size(), sharp.size());
  // Smoothing is clamped to 0 to 100, so out-of-range values write the same bytes as the nearest
  // bound.
  EXPECT_EQ(EncodeJpeg(image, {75, 250, true}), smooth) << "held to 100";
  EXPECT_EQ(EncodeJpeg(image, {75, -5, true}), sharp) << "held to 0";
}

TEST(JpegWriterMode, AlwaysSequentialHuffmanCoded) {
  for (const JpegParameters& parameters : {JpegParameters{1, 0, false}, JpegParameters{75, 30, true},
                                           JpegParameters{100, 100, true}}) {
    Magick::Image image = DetailedColour();
    // The writer must ignore the image's interlace setting and still write a single sequential
    // scan.
    image.interlaceType(Magick::PlaneInterlace);  // what would make the library write a progressive file
    const JpegFacts facts = ReadFacts(EncodeJpeg(image, parameters));
    EXPECT_FALSE(facts.progressive);
    EXPECT_FALSE(facts.arithmetic);
    // 0xC0 is baseline and 0xC1 extended sequential; either one is a sequential Huffman frame.
    EXPECT_TRUE(facts.frameMarker == 0xC0 || facts.frameMarker == 0xC1) << std::hex << facts.frameMarker;
  }
}

// ---------------------------------------------------------------------------------------------
// What the file holds.

TEST(JpegWriterColourModel, GreyImageIsOneComponentAndColourIsYCbCr) {
  const JpegFacts grey = ReadFacts(EncodeJpeg(GreyRamp(), kDefaults));
  EXPECT_EQ(grey.components, 1);
  EXPECT_EQ(grey.colorSpace, JCS_GRAYSCALE);

  const JpegFacts colour = ReadFacts(EncodeJpeg(DetailedColour(), kDefaults));
  EXPECT_EQ(colour.components, 3);
  EXPECT_EQ(colour.colorSpace, JCS_YCbCr);
}

// A grey picture keeps its grey image type through a coloured border; the library's writer would
// trust the type and store the border grey.
TEST(JpegWriterColourModel, GreyTypeLeftOverFromColourEditsIsNotTrusted) {
  // The JPEG read back records a grey image type, which stays on the image after the red border is
  // added.
  Magick::Image image = ReadJpeg(LibraryJpeg(GreyRamp(), 75));
  image.borderColor(Magick::Color("red"));
  image.border(Magick::Geometry(3, 3));
  const std::string jpeg = EncodeJpeg(image, kDefaults);
  ASSERT_EQ(ReadFacts(jpeg).components, 3);
  // The first three samples are the top-left pixel, which lies in the 3-pixel red border.
  const std::vector<JSAMPLE> corner = DecodeSamples(jpeg);
  EXPECT_GT(corner[0], 200);
  EXPECT_LT(corner[1], 60);
  EXPECT_LT(corner[2], 60);
}

TEST(JpegWriterColourModel, CmykIsStoredInvertedWithTheAdobeMarker) {
  // A red RGB image converted to CMYK carries no cyan and no black, but full magenta and yellow.
  Magick::Image red(Magick::Geometry(16, 16), Magick::Color("red"));
  red.colorSpace(Magick::CMYKColorspace);
  const std::string jpeg = EncodeJpeg(red, kDefaults);
  const JpegFacts facts = ReadFacts(jpeg);
  EXPECT_EQ(facts.components, 4);
  EXPECT_TRUE(facts.adobe);
  EXPECT_EQ(facts.adobeTransform, 2) << "YCCK";
  // The inverted samples decode as 255 minus the ink: 255 for cyan and black, which carry none,
  // and 0 for magenta and yellow, which are full.
  const std::vector<JSAMPLE> ink = DecodeSamples(jpeg);  // Adobe style: 255 is no ink
  EXPECT_NEAR(ink[0], 255, 2);                           // cyan
  EXPECT_NEAR(ink[1], 0, 2);                             // magenta
  EXPECT_NEAR(ink[2], 0, 2);                             // yellow
  EXPECT_NEAR(ink[3], 255, 2);                           // black
}

struct SamplingCase {
  const char* name;
  std::function<Magick::Image()> make;
  int quality;
  std::vector<std::pair<int, int>> sampling;
};

class JpegWriterSampling : public testing::TestWithParam<SamplingCase> {};

// Sampling is listed per component as horizontal and vertical factors. A (2, 2) luma with (1, 1)
// chroma halves the chroma both ways.
TEST_P(JpegWriterSampling, ChromaSamplingFollowsTheQuality) {
  EXPECT_EQ(ReadFacts(EncodeJpeg(GetParam().make(), {GetParam().quality, 0, true})).sampling,
            GetParam().sampling);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JpegWriterSampling,
    testing::Values(SamplingCase{"HalfChromaBelow90", DetailedColour, 89, {{2, 2}, {1, 1}, {1, 1}}},
                    SamplingCase{"FullChromaFrom90", DetailedColour, 90, {{1, 1}, {1, 1}, {1, 1}}},
                    // What a JPEG read before had is not kept: the quality written decides.
                    SamplingCase{"JpegInputSampledForTheQuality", ReadBackFullChroma, 75, {{2, 2}, {1, 1}, {1, 1}}},
                    SamplingCase{"CmykBelow90", [] { return WithColourSpace(DetailedColour(), Magick::CMYKColorspace); },
                                 75, {{2, 2}, {1, 1}, {1, 1}, {2, 2}}},
                    SamplingCase{"Grey", GreyRamp, 75, {{1, 1}}}),
    [](const testing::TestParamInfo<SamplingCase>& info) { return std::string(info.param.name); });

struct DensityCase {
  const char* name;
  double x;
  double y;
  Magick::ResolutionType units;
  int unit;  // JFIF: 0 aspect ratio only, 1 per inch, 2 per centimetre
  unsigned xDensity;
  unsigned yDensity;
};

class JpegWriterDensity : public testing::TestWithParam<DensityCase> {};

TEST_P(JpegWriterDensity, JfifHeaderCarriesTheResolution) {
  const DensityCase& c = GetParam();
  const JpegFacts facts = ReadFacts(EncodeJpeg(WithResolution(DetailedColour(), c.x, c.y, c.units), kDefaults));
  EXPECT_TRUE(facts.jfif);
  EXPECT_EQ(facts.densityUnit, c.unit);
  EXPECT_EQ(facts.xDensity, c.xDensity);
  EXPECT_EQ(facts.yDensity, c.yDensity);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JpegWriterDensity,
    testing::Values(DensityCase{"None", 0, 0, Magick::UndefinedResolution, 0, 1, 1},
                    DensityCase{"PerInch", 300, 200, Magick::PixelsPerInchResolution, 1, 300, 200},
                    DensityCase{"PerCentimetre", 118.11, 47.5, Magick::PixelsPerCentimeterResolution, 2, 118, 47},
                    DensityCase{"NoUnit", 72, 96, Magick::UndefinedResolution, 0, 72, 96},
                    // The library's writer would wrap these around 16 bits.
                    DensityCase{"HeldTo16Bits", 100000, 65536, Magick::PixelsPerInchResolution, 1, 65535, 65535}),
    [](const testing::TestParamInfo<DensityCase>& info) { return std::string(info.param.name); });

TEST(JpegWriterMetadata, CommentAndProfilesReadBackUnchanged) {
  const Magick::Image original = WithMetadata();
  const Magick::Image copy = ReadJpeg(EncodeJpeg(original, kDefaults));
  EXPECT_EQ(copy.comment(), "a comment");
  // The profiles are looked up by lower-case names on both images, and the comment is checked
  // against the text WithMetadata set.
  for (const char* name : {"icc", "exif", "xmp", "iptc", "app12"}) EXPECT_EQ(ProfileOf(copy, name), ProfileOf(original, name)) << name;
}

TEST(JpegWriterMetadata, MarkersAreTheStandardOnes) {
  const JpegFacts facts = ReadFacts(EncodeJpeg(WithMetadata(), kDefaults));
  // True if any saved marker has this code and its payload starts with the given bytes. The
  // prefixes are the identifiers readers use to tell markers of one code apart.
  const auto has = [&](int code, const std::string& prefix) {
    return std::any_of(facts.markers.begin(), facts.markers.end(),
                       [&](const Marker& m) { return m.code == code && m.data.starts_with(prefix); });
  };
  EXPECT_TRUE(has(JPEG_COM, "a comment"));
  EXPECT_TRUE(has(JPEG_APP0 + 1, std::string("Exif\0\0", 6)));
  EXPECT_TRUE(has(JPEG_APP0 + 1, std::string("http://ns.adobe.com/xap/1.0/\0", 29) + "<?xpacket"));
  // The two bytes after the ICC identifier are this chunk's number and the chunk count, here 1 of
  // 1 for a 300-byte profile.
  EXPECT_TRUE(has(JPEG_APP0 + 2, std::string("ICC_PROFILE\0\x01\x01", 14)));
  // IPTC data goes into APP13 as image resource 0x0404 after the identifier string.
  EXPECT_TRUE(has(JPEG_APP0 + 13, std::string("Photoshop 3.0\0" "8BIM\x04\x04", 20)));
  EXPECT_TRUE(has(JPEG_APP0 + 12, "Ducky"));
}

// An ICC profile is written only with the colour model it describes.
TEST(JpegWriterMetadata, ProfileOfAnotherColourModelIsLeftOut) {
  struct Case {
    const char* colourSpace;
    Magick::Image picture;
    bool written;
  };
  const Case cases[] = {
      {"RGB ", DetailedColour(), true},
      {"CMYK", DetailedColour(), false},
      {"GRAY", DetailedColour(), false},
      {"RGB ", GreyRamp(), false},  // stored as one grey component
      {"GRAY", GreyRamp(), true},
      {"CMYK", WithColourSpace(DetailedColour(), Magick::CMYKColorspace), true},
      {"RGB ", WithColourSpace(DetailedColour(), Magick::CMYKColorspace), false},
  };
  // Case is copied on each pass because cases is const and SetProfile changes the picture.
  for (Case c : cases) {
    const std::string icc = FakeIcc(300, c.colourSpace);
    SetProfile(c.picture, "ICC", icc);
    // A profile that is left out reads back as an empty string, since no APP2 chunk is present.
    EXPECT_EQ(ReadFacts(EncodeJpeg(c.picture, kDefaults)).icc, c.written ? icc : "") << c.colourSpace;
  }
}

// Long data spreads over several markers: the ICC chunks are numbered and counted (also when the
// size is a whole number of chunks, where the library's writer counts one chunk too many), and a
// long comment continues in further comment markers.
TEST(JpegWriterMetadata, LongDataSpreadsOverMarkers) {
  // An APP2 segment holds at most 65535 - 2 bytes after its length field. After the 14-byte ICC
  // header this leaves 65519 profile bytes per chunk. So 65519 fills exactly one chunk, 2 x 65519
  // exactly two, and 200000 needs four, the last one partial.
  for (std::size_t size : {std::size_t{65519}, std::size_t{2 * 65519}, std::size_t{200000}}) {
    Magick::Image image = DetailedColour();
    std::string icc(size, '\0');
    // A byte pattern that changes along the profile, so chunks joined out of order or cut short
    // would not compare equal.
    for (std::size_t i = 0; i < size; ++i) icc[i] = static_cast<char>(i * 7);
    icc.replace(16, 4, "RGB ");
    SetProfile(image, "ICC", icc);
    image.comment(std::string(size, 'c'));
    const JpegFacts facts = ReadFacts(EncodeJpeg(image, kDefaults));
    EXPECT_EQ(facts.icc, icc) << size;
    std::string comment;
    for (const Marker& m : facts.markers)
      if (m.code == JPEG_COM) comment += m.data;
    EXPECT_EQ(comment, std::string(size, 'c'));
  }
}

// ---------------------------------------------------------------------------------------------
// Failures.

// Text that a file carries (here PNG text chunks named like the library's own settings) never
// steers the writer: absurd factors would fail the file, valid ones would change it, and a false
// "auto-grayscale" would store a grey picture in colour.
TEST(JpegWriterInput, TextCarriedByTheFileChangesNothing) {
  struct Case {
    const char* name;
    Magick::Image picture;
    std::vector<std::pair<std::string, std::string>> text;
  };
  const Case cases[] = {
      {"absurd sampling", DetailedColour(), {{"jpeg:sampling-factor", "5x5"}}},
      {"valid sampling", DetailedColour(), {{"jpeg:sampling-factor", "2x1,2x1,2x1"}}},
      {"auto-grayscale off", GreyRamp(), {{"colorspace:auto-grayscale", "false"}}},
  };
  for (const Case& c : cases) {
    // Writes the picture as PNG with the given text chunks and reads it back.
    const Magick::Image carrying = PngWithText(c.picture, c.text);
    // The property must really have arrived through the PNG; otherwise the comparison below would
    // pass without testing anything.
    ASSERT_NE(MagickCore::GetImageProperty(carrying.constImage(), c.text[0].first.c_str()), nullptr) << c.name;
    std::string written;
    ASSERT_NO_THROW(written = EncodeJpeg(carrying, kDefaults)) << c.name;
    // The same picture without the text is the reference the written file must match byte for
    // byte.
    EXPECT_EQ(written, EncodeJpeg(PngWithText(c.picture, {}), kDefaults)) << c.name;
  }
}

// The image library's own size limits stop such images long before, so a small image pretends
// to be that large; it is refused before any pixel is read.
Magick::Image Pretending(unsigned width, unsigned height) {
  Magick::Image image(Magick::Geometry(1, 1), Magick::Color("white"));
  // Only the recorded size is changed, so the image claims a size its one pixel cannot fill. The
  // writer can only pass by checking the size before it asks for any pixels.
  image.modifyImage();
  image.image()->columns = width;
  image.image()->rows = height;
  return image;
}

TEST(JpegWriterErrors, ImagesBeyondTheJpegLimitAreRefused) {
  // 65501 is one more than the largest side libjpeg writes, in either direction. The error text
  // must name that 65500 limit.
  for (const auto& [width, height] : {std::pair{65501u, 1u}, std::pair{1u, 65501u}}) {
    try {
      EncodeJpeg(Pretending(width, height), kDefaults);
      FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
      EXPECT_NE(std::string(error.what()).find("65500"), std::string::npos) << error.what();
    }
  }
}

TEST(JpegWriterErrors, EmptyImageIsRefused) {
  // A default-constructed image has no size or pixels and must give an exception, not an empty
  // file.
  EXPECT_THROW(EncodeJpeg(Magick::Image(), kDefaults), std::runtime_error);
}

// ---------------------------------------------------------------------------------------------
// A size limit.

JpegParameters Limited(int quality, std::size_t maxBytes) {
  // No smoothing and optimal tables, as in SizeAt, so the fitted file can be compared with a plain
  // encode at the chosen quality. A MaxBytes of 0 means no limit.
  JpegParameters parameters{quality, 0, true};
  parameters.MaxBytes = static_cast<int>(maxBytes);
  return parameters;
}

std::size_t SizeAt(const Magick::Image& image, int quality) { return EncodeJpeg(image, {quality, 0, true}).size(); }

TEST(JpegWriterSizeLimit, TheHighestQualityWhoseFileFitsIsWritten) {
  struct LimitCase {
    const char* name;
    std::function<Magick::Image()> picture;
    int quality;
    std::function<std::size_t(const Magick::Image&)> limit;
  };
  const auto colour = [] { return DetailedColour(); };
  const auto cmyk = [] { return WithColourSpace(DetailedColour(), Magick::CMYKColorspace); };
  const LimitCase cases[] = {
      {"a little below the set quality's size", colour, 75, [](auto& i) { return SizeAt(i, 75) - 1; }},
      {"half of it", colour, 75, [](auto& i) { return SizeAt(i, 75) / 2; }},
      {"just what a low quality takes", colour, 75, [](auto& i) { return SizeAt(i, 12); }},
      {"across the change of chroma sampling", colour, 97, [](auto& i) { return SizeAt(i, 89) + 1; }},
      {"inverted CMYK samples", cmyk, 80, [](auto& i) { return SizeAt(i, 40); }},
      {"a grey picture", GreyRamp, 90, [](auto& i) { return SizeAt(i, 30); }},
  };
  for (const LimitCase& c : cases) {
    const Magick::Image image = c.picture();
    const std::size_t limit = c.limit(image);
    const FittedJpeg fitted = EncodeJpegWithin(image, Limited(c.quality, limit));
    EXPECT_FALSE(fitted.overLimit) << c.name;
    EXPECT_LT(fitted.quality, c.quality) << c.name;
    EXPECT_LE(fitted.bytes.size(), limit) << c.name;
    // The fitted file must be exactly what a plain encode at the found quality writes.
    EXPECT_EQ(fitted.bytes, EncodeJpeg(image, {fitted.quality, 0, true})) << c.name << ": the file of that quality";
    // Together with the size check above, this makes the found quality the highest one whose file
    // fits.
    EXPECT_GT(SizeAt(image, fitted.quality + 1), limit) << c.name << ": the next quality up does not fit";
  }
}

TEST(JpegWriterSizeLimit, AFileThatFitsOrNoLimitIsTheSetQualitysFile) {
  const Magick::Image image = DetailedColour();
  const std::string unlimited = EncodeJpeg(image, {75, 0, true});
  // A limit of 0, exactly the file's size, or ten times larger must all leave the file at the set
  // quality.
  for (const std::size_t limit : {std::size_t{0}, unlimited.size(), unlimited.size() * 10}) {
    const FittedJpeg fitted = EncodeJpegWithin(image, Limited(75, limit));
    EXPECT_EQ(fitted.bytes, unlimited) << limit;
    EXPECT_EQ(fitted.quality, 75) << limit;
    EXPECT_FALSE(fitted.overLimit) << limit;
  }
}

TEST(JpegWriterSizeLimit, BeyondReachTheLowestQualitysFileIsWrittenAndSaidToBeOver) {
  const Magick::Image image = DetailedColour();
  // No quality can fit below quality 1's size, so the search stops at 1 and says the file is over
  // the limit.
  const FittedJpeg fitted = EncodeJpegWithin(image, Limited(75, SizeAt(image, 1) - 1));
  EXPECT_TRUE(fitted.overLimit);
  EXPECT_EQ(fitted.quality, 1);
  EXPECT_EQ(fitted.bytes, EncodeJpeg(image, {1, 0, true}));
}

// ---------------------------------------------------------------------------------------------
// A picture handed over, whose memory is given back row by row as it is read.

// Pictures large enough to be given back early (more than 32 MB at 16 bits a channel), whose rows
// end inside a page, each made afresh so that no other picture shares its pixels; the black of
// CMYK lies after all the other pixels.
TEST(JpegWriterHandedOver, WritesTheSameBytesAsFromAPictureKept) {
  // At 8 bytes a pixel (four 16-bit channels), 2101 x 2003 pixels take 33,666,424 bytes, just over
  // 32 MiB. Each row is 16808 bytes, which is not a whole number of 4096-byte pages.
  constexpr unsigned kLargeWidth = 2101, kLargeHeight = 2003;
  struct HandedOverCase {
    const char* name;
    std::function<Magick::Image()> picture;
    int quality;
    bool limited;  // to half the set quality's size: the search encodes the picture again
  };
  const auto colour = [] { return DetailedColourOfSize(kLargeWidth, kLargeHeight); };
  const auto cmyk = [] { return WithColourSpace(DetailedColourOfSize(kLargeWidth, kLargeHeight), Magick::CMYKColorspace); };
  const auto grey = [] { return GreyRampOfSize(kLargeWidth, kLargeHeight); };
  const HandedOverCase cases[] = {
      {"colour", colour, 75, false},
      {"CMYK", cmyk, 95, false},
      {"grey, size limit", grey, 80, true},
  };
  for (const HandedOverCase& c : cases) {
    const Magick::Image picture = c.picture();
    JpegParameters parameters{c.quality, 0, true};
    // With the limit at half the set quality's size the search has to encode again. This checks
    // that the handed-over picture still reads the same after its memory was first given back.
    if (c.limited) parameters.MaxBytes = static_cast<int>(SizeAt(picture, c.quality) / 2);
    const FittedJpeg kept = EncodeJpegWithin(picture, parameters);
    // c.picture() is called again to build a separate picture that shares no pixels with the kept
    // one, since the handed-over picture gives its memory back as it is read.
    const FittedJpeg handedOver = EncodeHandedOverJpegWithin(c.picture(), parameters);
    EXPECT_EQ(handedOver.bytes, kept.bytes) << c.name;
    EXPECT_EQ(handedOver.quality, kept.quality) << c.name;
    if (c.limited) {
      EXPECT_LT(kept.quality, c.quality) << c.name << ": the search ran";
    }
  }
}

}  // namespace
}  // namespace kolvane
