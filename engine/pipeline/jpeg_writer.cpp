#include "engine/pipeline/jpeg_writer.h"

#include "engine/decode/colour_management.h"
#include "engine/decode/exif_block.h"
#include "engine/pipeline/kept_metadata.h"
#include "platform/heap_tuning.h"

// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

#include <strings.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <csetjmp>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace kolvane {
namespace {

constexpr int kMinQuality = 1;  // libjpeg's minimum; a quality of 0 is encoded with it
constexpr int kMaxQuality = 100;
constexpr int kMaxSmoothing = 100;
// From this quality on the image library keeps the chroma at full resolution (1x1 sampling).
constexpr int kFullChromaQuality = 90;
// Up to this quality the image library's writer uses libjpeg's fast integer DCT, above it the
// accurate one.
constexpr int kFastDctMaxQuality = 90;
constexpr int kMaxDensity = 65535;  // the JFIF density fields are 16-bit
// Rows fetched from the image and handed to libjpeg at a time: one MCU row at 2x2 sampling.
constexpr int kRowsPerBlock = 16;
constexpr std::size_t kInitialOutputBytes = 1 << 16;
constexpr JSAMPLE kMaxSample = MAXJSAMPLE;

// Marker payloads: a segment holds at most 65535 bytes including its two length bytes.
constexpr std::size_t kMaxMarkerPayload = 65533;
constexpr int kExifMarker = JPEG_APP0 + 1;  // EXIF and XMP share APP1
constexpr int kIccMarker = JPEG_APP0 + 2;
constexpr int kIptcMarker = JPEG_APP0 + 13;
// The image library's chunk sizes for profiles spread over several markers.
constexpr std::size_t kIccChunkBytes = 65519;
constexpr std::size_t kIptcChunkBytes = 65500;
constexpr std::size_t kMaxXmpPayload = kMaxMarkerPayload - 2;
constexpr int kLastAppMarker = JPEG_APP0 + 15;
constexpr std::size_t kMaxIccChunks = 255;  // the chunk count is one byte
constexpr std::string_view kIccTag{"ICC_PROFILE\0", 12};
constexpr std::string_view kXmpNamespace{"http://ns.adobe.com/xap/1.0/\0", 29};
constexpr std::string_view kPhotoshopTag{"Photoshop 3.0\0", 14};
// An IPTC block not yet in Photoshop resources is wrapped in resource 0x0404 with an empty name;
// its 32-bit length follows.
constexpr std::string_view kIptcResourceHeader{"8BIM\x04\x04\0\0", 8};
constexpr std::string_view kResourceSignature = "8BIM";

// How the image's channels become JPEG samples.
struct SampleLayout {
  J_COLOR_SPACE inputSpace;
  int components;
  const char* exportMap;  // channel map for ExportImagePixels
  bool inverted;          // Adobe CMYK files store 255 - ink
  std::string_view iccColourSpace;  // of the ICC profiles that describe these samples
};

constexpr SampleLayout kRgbLayout{JCS_RGB, 3, "RGB", false, "RGB "};
constexpr SampleLayout kYCbCrLayout{JCS_YCbCr, 3, "RGB", false, "RGB "};
// "I" is the pixel's luma, which the library's writer also stores for grey images.
constexpr SampleLayout kGreyLayout{JCS_GRAYSCALE, 1, "I", false, "GRAY"};
constexpr SampleLayout kCmykLayout{JCS_CMYK, 4, "CMYK", true, "CMYK"};

struct EncoderSource {
  Magick::Image image;  // the caller's image, or its sRGB conversion
  SampleLayout layout;
  // Every row as JPEG samples, when the picture is encoded several times; empty: each encode
  // takes the rows from the image as it goes.
  std::vector<JSAMPLE> samples{};
  // The picture was handed over, its pixels shared with no other picture: each row is read once
  // and given back to the system at once.
  bool handedOver = false;
};

class ExceptionHolder {
 public:
  ExceptionHolder() : info_(MagickCore::AcquireExceptionInfo()) {}
  ~ExceptionHolder() { MagickCore::DestroyExceptionInfo(info_); }
  ExceptionHolder(const ExceptionHolder&) = delete;
  ExceptionHolder& operator=(const ExceptionHolder&) = delete;
  MagickCore::ExceptionInfo* get() const { return info_; }
  std::string reason() const { return info_->reason != nullptr ? info_->reason : "unknown error"; }

 private:
  MagickCore::ExceptionInfo* info_;
};

// Options of the write (Magick++ "type") may ask for three components whatever the pixels are.
bool AsksForTrueColour(const Magick::Image& image) {
  return image.constImageInfo()->type == MagickCore::TrueColorType;
}

bool IsGreyType(MagickCore::ImageType type) {
  return type == MagickCore::BilevelType || type == MagickCore::GrayscaleType ||
         type == MagickCore::GrayscaleMatteType;
}

// The library's own test (SetImageGray, without its side effects): sRGB pixels that are all grey.
// Unlike the library's writer this decides on the pixels alone: the image type can be left over
// from an earlier state (a grey picture given a coloured border keeps it) and would turn colour
// into grey, and the property "colorspace:auto-grayscale" can come from a file's text.
bool IsGreyImage(const Magick::Image& image) {
  Magick::Image probe(image);
  if (IsGreyType(probe.constImage()->type)) {
    probe.modifyImage();  // a record of its own; the pixels stay shared
    probe.image()->type = MagickCore::UndefinedType;
  }
  ExceptionHolder exception;
  return MagickCore::IdentifyImageGray(probe.constImage(), exception.get()) != MagickCore::UndefinedType;
}

EncoderSource ChooseSource(const Magick::Image& image) {
  switch (image.constImage()->colorspace) {
    case MagickCore::CMYKColorspace:
      return {image, kCmykLayout};
    case MagickCore::YCbCrColorspace:
    case MagickCore::Rec601YCbCrColorspace:
    case MagickCore::Rec709YCbCrColorspace:
      return {image, kYCbCrLayout};
    case MagickCore::GRAYColorspace:
    case MagickCore::LinearGRAYColorspace:
      return {image, AsksForTrueColour(image) ? kRgbLayout : kGreyLayout};
    default:
      break;
  }
  Magick::Image rgb(image);  // shares the pixels unless a conversion is needed
  if (rgb.constImage()->colorspace != MagickCore::sRGBColorspace) rgb.colorSpace(MagickCore::sRGBColorspace);
  const bool grey = !AsksForTrueColour(rgb) && IsGreyImage(rgb);
  return {rgb, grey ? kGreyLayout : kRgbLayout};
}

void SetComponentSampling(jpeg_component_info& component, int horizontal, int vertical) {
  component.h_samp_factor = horizontal;
  component.v_samp_factor = vertical;
}

// The sampling follows the quality alone, as the library's writer chooses it for a picture that
// asks for nothing. Factors that a file's text (a PNG chunk named "jpeg:sampling-factor") or a JPEG
// read before would bring along are never taken: what is written depends on Kolvane's parameters
// and the picture, not on what the input carried.
void SetSampling(j_compress_ptr info, int quality) {
  if (quality < kFullChromaQuality) return;  // libjpeg's defaults: 2x2 luma, 1x1 chroma
  for (int component = 0; component < MAX_COMPONENTS; ++component) SetComponentSampling(info->comp_info[component], 1, 1);
}

UINT16 DensityValue(double resolution) {
  return static_cast<UINT16>(std::clamp(resolution, 0.0, static_cast<double>(kMaxDensity)));
}

// Without a resolution the JFIF header keeps libjpeg's 1:1 aspect ratio (unit 0); a resolution of
// unknown unit is written as an aspect ratio too. Fractions are cut off.
void SetDensity(j_compress_ptr info, const MagickCore::Image& image) {
  if (image.x_resolution == 0.0 || image.y_resolution == 0.0) return;
  info->write_JFIF_header = TRUE;
  info->X_density = DensityValue(image.x_resolution);
  info->Y_density = DensityValue(image.y_resolution);
  if (image.units == MagickCore::PixelsPerInchResolution) info->density_unit = 1;
  if (image.units == MagickCore::PixelsPerCentimeterResolution) info->density_unit = 2;
}

int QualityOf(int compress) { return std::clamp(compress, kMinQuality, kMaxQuality); }

void CheckDimensions(const Magick::Image& image) {
  const std::size_t width = image.columns();
  const std::size_t height = image.rows();
  if (width == 0 || height == 0) throw std::runtime_error("JPEG encoder: the image is empty");
  if (width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION)
    throw std::runtime_error("JPEG encoder: " + std::to_string(width) + "x" + std::to_string(height) +
                             " pixels exceed the JPEG limit of " + std::to_string(JPEG_MAX_DIMENSION) +
                             " pixels per side");
}

// libjpeg's error manager, turned into a long jump back to the compressor. Warnings are ignored.
struct ErrorManager {
  jpeg_error_mgr manager;  // first member: libjpeg sees only this part
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void JumpOnError(j_common_ptr info) {
  auto* error = reinterpret_cast<ErrorManager*>(info->err);
  info->err->format_message(info, error->message);
  std::longjmp(error->jump, 1);
}

void IgnoreMessage(j_common_ptr) {}

// Collects the file in a string that doubles when full. A failed growth becomes libjpeg's
// out-of-memory error, as no C++ exception may cross libjpeg's frames. Found through client_data.
struct StringDestination {
  jpeg_destination_mgr manager;
  std::string bytes;
};

StringDestination& DestinationOf(j_compress_ptr info) { return *static_cast<StringDestination*>(info->client_data); }

void StartDestination(j_compress_ptr info) {
  StringDestination& destination = DestinationOf(info);
  destination.bytes.assign(kInitialOutputBytes, '\0');
  destination.manager.next_output_byte = reinterpret_cast<JOCTET*>(destination.bytes.data());
  destination.manager.free_in_buffer = destination.bytes.size();
}

boolean GrowDestination(j_compress_ptr info) {
  StringDestination& destination = DestinationOf(info);
  const std::size_t used = destination.bytes.size();
  bool grown = true;
  try {
    destination.bytes.resize(used * 2);
  } catch (...) {
    grown = false;
  }
  if (!grown) ERREXIT(info, JERR_OUT_OF_MEMORY);
  destination.manager.next_output_byte = reinterpret_cast<JOCTET*>(destination.bytes.data()) + used;
  destination.manager.free_in_buffer = destination.bytes.size() - used;
  return TRUE;
}

void FinishDestination(j_compress_ptr info) {
  StringDestination& destination = DestinationOf(info);
  destination.bytes.resize(destination.bytes.size() - destination.manager.free_in_buffer);
}

// Writes one marker segment whose payload is the pieces one after another (no buffer to free
// should libjpeg jump out).
void WriteMarker(j_compress_ptr info, int marker, std::initializer_list<std::string_view> pieces) {
  std::size_t length = 0;
  for (std::string_view piece : pieces) length += piece.size();
  jpeg_write_m_header(info, marker, static_cast<unsigned>(length));
  for (std::string_view piece : pieces)
    for (char byte : piece) jpeg_write_m_byte(info, static_cast<unsigned char>(byte));
}

// Data longer than one marker holds goes into several markers of the same kind.
void WriteInPieces(j_compress_ptr info, int marker, std::string_view bytes) {
  for (; !bytes.empty(); bytes.remove_prefix(std::min(bytes.size(), kMaxMarkerPayload)))
    WriteMarker(info, marker, {bytes.substr(0, kMaxMarkerPayload)});
}

void WriteComment(j_compress_ptr info, const char* comment) {
  if (comment) WriteInPieces(info, JPEG_COM, comment);
}

// Like the library's writer, an EXIF block too long for one marker is cut to fit.
void WriteExif(j_compress_ptr info, std::string_view exif) {
  const std::string block = ExifWithHeader(exif);
  WriteMarker(info, kExifMarker, {std::string_view(block).substr(0, kMaxMarkerPayload)});
}

// ICC.1 embedding: each chunk is tagged with its 1-based number and the number of chunks.
void WriteIcc(j_compress_ptr info, std::string_view icc) {
  const std::size_t chunks = (icc.size() + kIccChunkBytes - 1) / kIccChunkBytes;
  if (chunks > kMaxIccChunks) return;  // cannot be embedded
  for (std::size_t index = 0; index < chunks; ++index) {
    const char numbering[2] = {static_cast<char>(index + 1), static_cast<char>(chunks)};
    WriteMarker(info, kIccMarker,
                {kIccTag, std::string_view(numbering, 2), icc.substr(index * kIccChunkBytes, kIccChunkBytes)});
  }
}

// Photoshop resources ("8BIM...") go as they are; a bare IPTC block is wrapped in resource
// 0x0404. Chunks of odd length get a pad byte, as resources are padded to even sizes.
void WriteIptc(j_compress_ptr info, std::string_view iptc) {
  const bool resources = iptc.starts_with(kResourceSignature);
  constexpr char kPad[1] = {'\0'};
  for (std::size_t offset = 0; offset < iptc.size(); offset += kIptcChunkBytes) {
    const std::string_view chunk = iptc.substr(offset, kIptcChunkBytes);
    const std::string_view pad(kPad, chunk.size() % 2);
    if (resources) {
      WriteMarker(info, kIptcMarker, {kPhotoshopTag, chunk, pad});
    } else {
      const char size[4] = {0, 0, static_cast<char>(chunk.size() >> 8), static_cast<char>(chunk.size() & 0xFF)};
      WriteMarker(info, kIptcMarker, {kPhotoshopTag, kIptcResourceHeader, std::string_view(size, 4), chunk, pad});
    }
  }
}

// An XMP packet that does not fit in one marker is left out, as the library's writer does (it
// keeps two bytes of the marker spare).
void WriteXmp(j_compress_ptr info, std::string_view xmp) {
  if (kXmpNamespace.size() + xmp.size() > kMaxXmpPayload) return;
  WriteMarker(info, kExifMarker, {kXmpNamespace, xmp});
}

// A profile named "APP<n>" (n from 0 to 15; what the library's JPEG reader keeps of markers it
// does not know) goes back as marker APPn, cut into marker-sized pieces.
std::optional<int> AppMarkerOf(std::string_view name) {
  constexpr std::string_view kPrefix = "APP";
  if (name.size() <= kPrefix.size() || strncasecmp(name.data(), kPrefix.data(), kPrefix.size()) != 0)
    return std::nullopt;
  unsigned number = 0;
  const char* end = name.data() + name.size();
  const auto [stop, error] = std::from_chars(name.data() + kPrefix.size(), end, number);
  if (error != std::errc() || stop != end || number > kLastAppMarker - JPEG_APP0) return std::nullopt;
  return JPEG_APP0 + static_cast<int>(number);
}

bool NameIs(std::string_view name, std::string_view expected) {
  return name.size() == expected.size() && strncasecmp(name.data(), expected.data(), name.size()) == 0;
}

// Profiles in the image's own order; only the first IPTC or 8BIM profile is written, and an ICC
// profile only when it describes the colour model written (`iccColourSpace`): a CMYK profile in
// an RGB file makes colour-managed viewers misrender the picture or refuse the profile.
void WriteProfiles(j_compress_ptr info, const std::vector<KeptMetadata::Profile>& profiles,
                   std::string_view iccColourSpace) {
  bool iptcWritten = false;
  for (const auto& [name, bytes] : profiles) {
    if (NameIs(name, "EXIF")) {
      WriteExif(info, bytes);
    } else if (NameIs(name, "ICC")) {
      if (IccColourSpace(bytes) == iccColourSpace) WriteIcc(info, bytes);
    } else if ((NameIs(name, "IPTC") || NameIs(name, "8BIM")) && !iptcWritten) {
      WriteIptc(info, bytes);
      iptcWritten = true;
    } else if (NameIs(name, "XMP")) {
      WriteXmp(info, bytes);
    } else if (const std::optional<int> marker = AppMarkerOf(name)) {
      WriteInPieces(info, *marker, bytes);
    }
  }
}

std::size_t RowBytes(const EncoderSource& source) {
  return std::size_t{source.image.columns()} * static_cast<std::size_t>(source.layout.components);
}

// Gives back the memory of the picture's pixel rows from `top` to `top + count`, read for the last
// time. The pixels of a picture in memory lie row after row (any black of CMYK after them all).
void LetGoOfPixelRows(const Magick::Image& image, std::size_t top, std::size_t count,
                      const ExceptionHolder& exception) {
  MagickCore::MagickSizeType length = 0;
  void* pixels =
      MagickCore::GetPixelCachePixels(const_cast<MagickCore::Image*>(image.constImage()), &length, exception.get());
  const std::size_t rowBytes = image.columns() * sizeof(MagickCore::PixelPacket);
  if (pixels == nullptr || length < rowBytes * image.rows()) return;  // not one block of memory
  ReleaseReadMemory(pixels, length, top * rowBytes, (top + count) * rowBytes);
}

// Rows `top` to `top + count` of the source, as JPEG samples, into `into`.
void ExportSampleRows(const EncoderSource& source, std::size_t top, std::size_t count, JSAMPLE* into,
                      const ExceptionHolder& exception) {
  if (MagickCore::ExportImagePixels(source.image.constImage(), 0, static_cast<ssize_t>(top), source.image.columns(),
                                    count, source.layout.exportMap, MagickCore::CharPixel, into,
                                    exception.get()) == MagickCore::MagickFalse)
    throw std::runtime_error("JPEG encoder: cannot read the pixels: " + exception.reason());
  if (source.handedOver) LetGoOfPixelRows(source.image, top, count, exception);
  if (source.layout.inverted) {
    const std::size_t bytes = RowBytes(source) * count;
    std::transform(into, into + bytes, into, [](JSAMPLE sample) { return static_cast<JSAMPLE>(kMaxSample - sample); });
  }
}

// Every row of the source as JPEG samples, kept for the encodes of a size search.
void ExportAllSamples(EncoderSource& source) {
  const std::size_t rowBytes = RowBytes(source);
  const std::size_t rows = source.image.rows();
  source.samples.resize(rowBytes * rows);
  const ExceptionHolder exception;
  for (std::size_t top = 0; top < rows; top += kRowsPerBlock) {
    const std::size_t count = std::min<std::size_t>(kRowsPerBlock, rows - top);
    ExportSampleRows(source, top, count, source.samples.data() + top * rowBytes, exception);
  }
}

class Compressor {
 public:
  Compressor() {
    info_.err = jpeg_std_error(&error_.manager);
    error_.manager.error_exit = JumpOnError;
    error_.manager.output_message = IgnoreMessage;
    destination_.manager.init_destination = StartDestination;
    destination_.manager.empty_output_buffer = GrowDestination;
    destination_.manager.term_destination = FinishDestination;
  }
  ~Compressor() {
    if (created_) jpeg_destroy_compress(&info_);
  }
  Compressor(const Compressor&) = delete;
  Compressor& operator=(const Compressor&) = delete;

  // Everything libjpeg may jump out of runs below the setjmp here, in frames that own no object
  // with a destructor.
  std::string Run(const EncoderSource& source, const JpegParameters& parameters, const KeptMetadata& metadata) {
    if (setjmp(error_.jump) != 0) throw std::runtime_error(std::string("JPEG encoder: ") + error_.message);
    jpeg_create_compress(&info_);
    created_ = true;
    info_.client_data = &destination_;
    info_.dest = &destination_.manager;
    Configure(source, parameters);
    jpeg_start_compress(&info_, TRUE);
    WriteComment(&info_, metadata.Comment());
    WriteProfiles(&info_, metadata.Profiles(), source.layout.iccColourSpace);
    WriteSamples(source);
    jpeg_finish_compress(&info_);
    return std::move(destination_.bytes);
  }

 private:
  void Configure(const EncoderSource& source, const JpegParameters& parameters) {
    const MagickCore::Image& image = *source.image.constImage();
    info_.image_width = static_cast<JDIMENSION>(image.columns);
    info_.image_height = static_cast<JDIMENSION>(image.rows);
    info_.input_components = source.layout.components;
    info_.in_color_space = source.layout.inputSpace;
    jpeg_set_defaults(&info_);
    // The library's writer stores CMYK as YCCK (Adobe transform 2).
    if (info_.in_color_space == JCS_CMYK) jpeg_set_colorspace(&info_, JCS_YCCK);
    SetDensity(&info_, image);
    info_.optimize_coding = parameters.OptimizeHuffman ? TRUE : FALSE;
    info_.arith_code = FALSE;
    info_.smoothing_factor = std::clamp(parameters.Smooth, 0, kMaxSmoothing);
    const int quality = QualityOf(parameters.Compress);
    jpeg_set_quality(&info_, quality, TRUE);
    info_.dct_method = quality <= kFastDctMaxQuality ? JDCT_IFAST : JDCT_ISLOW;
    SetSampling(&info_, quality);
  }

  void WriteSamples(const EncoderSource& source) {
    const std::size_t rowBytes = RowBytes(source);
    samples_.resize(source.samples.empty() ? rowBytes * kRowsPerBlock : 0);
    rows_.resize(kRowsPerBlock);
    for (JDIMENSION top = 0; top < info_.image_height; top += kRowsPerBlock) {
      const JDIMENSION count = std::min<JDIMENSION>(kRowsPerBlock, info_.image_height - top);
      // libjpeg only reads the rows it is handed, whatever its row type says.
      JSAMPLE* block = source.samples.empty() ? samples_.data()
                                              : const_cast<JSAMPLE*>(source.samples.data()) + top * rowBytes;
      if (source.samples.empty()) ExportSampleRows(source, top, count, block, exception_);
      for (JDIMENSION row = 0; row < count; ++row) rows_[row] = block + row * rowBytes;
      for (JDIMENSION written = 0; written < count;)
        written += jpeg_write_scanlines(&info_, rows_.data() + written, count - written);
    }
  }

  jpeg_compress_struct info_{};
  ErrorManager error_{};
  StringDestination destination_{};
  bool created_ = false;
  ExceptionHolder exception_;
  std::vector<JSAMPLE> samples_;
  std::vector<JSAMPROW> rows_;
};

// The size search. libjpeg scales its tables by 5000 / quality below 50 and by 200 - 2 quality
// from 50; the entropy-coded data shrinks roughly as a power of that scale, while the headers and
// the metadata stay. So the quality where a line through two encodes (in logarithms of scale and
// coded bytes) meets the bytes the limit leaves for coded data is a close guess.
double TableScale(double quality) { return quality < 50 ? 5000 / quality : 200 - 2 * quality; }
double QualityOfScale(double scale) { return scale > 100 ? 5000 / scale : (200 - scale) / 2; }
// The slope of log coded bytes over log scale before there are two encodes to draw a line through.
constexpr double kTypicalSizeSlope = -0.8;
constexpr unsigned char kMarkerStart = 0xFF;
constexpr unsigned char kStartOfScan = 0xDA;

struct Encoded {
  int quality;
  std::string bytes;
};

// What the guesses go by: an encode's quality, size and coded bytes.
struct Probe {
  int quality;
  std::size_t bytes;
  std::size_t headers;  // the bytes before the coded data: headers and metadata

  double LogScale() const { return std::log(TableScale(quality)); }
  double LogCodedBytes() const { return std::log(static_cast<double>(std::max<std::size_t>(bytes - headers, 1))); }
};

// The bytes before the coded data: every segment up to and with the start-of-scan header.
std::size_t HeaderBytes(std::string_view jpeg) {
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(jpeg[at]); };
  for (std::size_t at = 2; at + 4 <= jpeg.size();) {
    if (byte(at) != kMarkerStart) break;
    const std::size_t end = at + 2 + (std::size_t{byte(at + 2)} << 8 | byte(at + 3));
    if (byte(at + 1) == kStartOfScan) return std::min(end, jpeg.size());
    at = end;
  }
  return 0;
}

Probe ProbeOf(const Encoded& encoded) { return {encoded.quality, encoded.bytes.size(), HeaderBytes(encoded.bytes)}; }

// Where the line through the last two encodes (through the last one with a typical slope, when
// there is one) meets the limit, held to lowest..highest.
int GuessQuality(std::size_t limit, int lowest, int highest, const Probe& last, const std::optional<Probe>& before) {
  if (limit <= last.headers) return lowest;  // only the smallest file can come near
  double slope = kTypicalSizeSlope;
  if (before && before->quality != last.quality)
    slope = (before->LogCodedBytes() - last.LogCodedBytes()) / (before->LogScale() - last.LogScale());
  if (!(slope < 0)) slope = kTypicalSizeSlope;  // sizes that do not fall with the scale guide nothing
  const double logScale =
      last.LogScale() + (std::log(static_cast<double>(limit - last.headers)) - last.LogCodedBytes()) / slope;
  const double guess = std::floor(QualityOfScale(std::exp(logScale)));
  return std::clamp(std::isfinite(guess) ? static_cast<int>(guess) : lowest, lowest, highest);
}

// Guesses that land badly (a picture whose size jumps where the chroma sampling changes) give
// way to halving after these, so that a search never takes many more encodes than halving does.
constexpr int kGuidedTries = 5;

// `over`: the set quality's encode, over the limit. Narrows the qualities between the highest
// known to fit and the lowest known not to until they are neighbours.
template <class Encode>
FittedJpeg FitWithin(std::size_t limit, Encoded over, const Encode& encode) {
  std::optional<Encoded> fits;
  Probe last = ProbeOf(over);
  std::optional<Probe> before;
  for (int tries = 1; over.quality - (fits ? fits->quality : kMinQuality - 1) > 1; ++tries) {
    const int lowest = fits ? fits->quality + 1 : kMinQuality;
    const int highest = over.quality - 1;
    const int quality =
        tries <= kGuidedTries ? GuessQuality(limit, lowest, highest, last, before) : (lowest + highest) / 2;
    Encoded tried{quality, encode(quality)};
    before = last;
    last = ProbeOf(tried);
    if (tried.bytes.size() <= limit) fits = std::move(tried);
    else over = std::move(tried);
  }
  if (fits) return {std::move(fits->bytes), fits->quality, false};
  return {std::move(over.bytes), over.quality, true};  // the lowest quality, still over
}

FittedJpeg EncodeSourceWithin(EncoderSource& source, const JpegParameters& parameters) {
  const KeptMetadata metadata(*source.image.constImage(), parameters.Metadata);
  const auto encode = [&](int quality) {
    JpegParameters at = parameters;
    at.Compress = quality;
    Compressor compressor;
    return compressor.Run(source, at, metadata);
  };
  const int setQuality = QualityOf(parameters.Compress);
  const bool limited = parameters.MaxBytes > 0;
  // A picture handed over is read once: where a search may follow, into the samples it encodes from.
  if (limited && source.handedOver) ExportAllSamples(source);
  std::string bytes = encode(setQuality);
  if (!limited || bytes.size() <= static_cast<std::size_t>(parameters.MaxBytes))
    return {std::move(bytes), setQuality, false};
  // The pixels are read once for the encodes of the search.
  if (source.samples.empty()) ExportAllSamples(source);
  return FitWithin(static_cast<std::size_t>(parameters.MaxBytes), {setQuality, std::move(bytes)}, encode);
}

}  // namespace

std::string EncodeJpeg(const Magick::Image& image, const JpegParameters& parameters) {
  CheckDimensions(image);
  const EncoderSource source = ChooseSource(image);
  const KeptMetadata metadata(*source.image.constImage(), parameters.Metadata);
  Compressor compressor;
  return compressor.Run(source, parameters, metadata);
}

FittedJpeg EncodeJpegWithin(const Magick::Image& image, const JpegParameters& parameters) {
  CheckDimensions(image);
  EncoderSource source = ChooseSource(image);
  return EncodeSourceWithin(source, parameters);
}

FittedJpeg EncodeHandedOverJpegWithin(Magick::Image picture, const JpegParameters& parameters) {
  CheckDimensions(picture);
  // The source is the only holder of its pixels once the picture lets go (of the same ones, or of
  // those it was converted from).
  EncoderSource source = ChooseSource(std::exchange(picture, Magick::Image()));
  source.handedOver = true;
  return EncodeSourceWithin(source, parameters);
}

FittedJpeg FitQualityWithin(std::size_t limit, int setQuality, std::string atSetQuality,
                            const std::function<std::string(int)>& encode) {
  return FitWithin(limit, {QualityOf(setQuality), std::move(atSetQuality)}, encode);
}

}  // namespace kolvane
