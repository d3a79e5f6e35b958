#include "engine/pipeline/png_writer.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace kolvane {
namespace {

// zlib's default: within a few per cent of the smallest file at a fraction of level 9's time.
constexpr int kCompressionLevel = 6;
constexpr double kMetresPerInch = 0.0254;
constexpr double kCentimetresPerMetre = 100;
constexpr char kXmpKey[] = "XML:com.adobe.xmp";
constexpr char kCommentKey[] = "Comment";
constexpr char kIccName[] = "ICC Profile";
constexpr std::size_t kMessageBytes = 200;

struct WriteState {
  std::string bytes;
  bool outOfMemory = false;
  std::jmp_buf jump;
  char message[kMessageBytes] = "unknown error";
};

WriteState& StateOf(png_structp png) { return *static_cast<WriteState*>(png_get_error_ptr(png)); }

[[noreturn]] void JumpOnError(png_structp png, png_const_charp message) {
  WriteState& state = StateOf(png);
  std::strncpy(state.message, message != nullptr ? message : "unknown error", kMessageBytes - 1);
  std::longjmp(state.jump, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

// No exception may cross libpng's frames: a failed growth becomes libpng's error, raised once
// the handler is left.
void AppendBytes(png_structp png, png_bytep data, png_size_t size) {
  WriteState& state = StateOf(png);
  try {
    state.bytes.append(reinterpret_cast<const char*>(data), size);
  } catch (...) {
    state.outOfMemory = true;
  }
  if (state.outOfMemory) png_error(png, "out of memory");
}

void FlushNothing(png_structp) {}

png_uint_32 PixelsPerMetre(double resolution, MagickCore::ResolutionType units) {
  const double perMetre = units == MagickCore::PixelsPerInchResolution ? resolution / kMetresPerInch
                                                                          : resolution * kCentimetresPerMetre;
  return static_cast<png_uint_32>(std::min(perMetre + 0.5, double{PNG_UINT_31_MAX}));
}

// The resolution when it has a unit; an aspect ratio alone says nothing worth writing.
void SetResolution(png_structp png, png_infop info, const MagickCore::Image& image) {
  const bool known = image.units == MagickCore::PixelsPerInchResolution ||
                     image.units == MagickCore::PixelsPerCentimeterResolution;
  if (!known || image.x_resolution <= 0 || image.y_resolution <= 0) return;
  png_set_pHYs(png, info, PixelsPerMetre(image.x_resolution, image.units),
               PixelsPerMetre(image.y_resolution, image.units), PNG_RESOLUTION_METER);
}

// The texts the file carries, null-terminated as libpng wants them; held until the file is written.
struct Texts {
  std::string xmp;
  std::string comment;
  std::vector<png_text> entries;
};

png_text InternationalText(const char* key, std::string& text) {
  png_text entry{};
  entry.compression = PNG_ITXT_COMPRESSION_NONE;
  entry.key = const_cast<char*>(key);
  entry.text = text.data();
  entry.itxt_length = text.size();
  return entry;
}

Texts TextsOf(const CarriedMetadata& metadata) {
  Texts texts;
  texts.xmp = metadata.xmp;
  if (metadata.comment != nullptr) texts.comment = metadata.comment;
  if (!texts.xmp.empty()) texts.entries.push_back(InternationalText(kXmpKey, texts.xmp));
  if (!texts.comment.empty()) texts.entries.push_back(InternationalText(kCommentKey, texts.comment));
  return texts;
}

class PngEncoder {
 public:
  PngEncoder() = default;
  ~PngEncoder() {
    if (png_ != nullptr) png_destroy_write_struct(&png_, &info_);
  }
  PngEncoder(const PngEncoder&) = delete;
  PngEncoder& operator=(const PngEncoder&) = delete;

  // Everything libpng may jump out of runs below the setjmp here, in frames that own no object
  // with a destructor.
  std::string Run(const OutputSamples& samples, const CarriedMetadata& metadata, const Texts& texts,
                  const std::vector<png_bytep>& rows) {
    png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state_, JumpOnError, IgnoreWarning);
    if (png_ == nullptr) throw std::runtime_error("PNG encoder: out of memory");
    if (setjmp(state_.jump) != 0) throw std::runtime_error(std::string("PNG encoder: ") + state_.message);
    info_ = png_create_info_struct(png_);
    if (info_ == nullptr) png_error(png_, "out of memory");
    png_set_write_fn(png_, nullptr, AppendBytes, FlushNothing);
    png_set_benign_errors(png_, 1);  // a profile libpng finds fault with is left out, not fatal
    png_set_compression_level(png_, kCompressionLevel);
    png_set_IHDR(png_, info_, static_cast<png_uint_32>(samples.width), static_cast<png_uint_32>(samples.height), 8,
                 samples.alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    SetResolution(png_, info_, *samples.image.constImage());
    if (!metadata.icc.empty())
      png_set_iCCP(png_, info_, kIccName, PNG_COMPRESSION_TYPE_BASE,
                   reinterpret_cast<png_const_bytep>(metadata.icc.data()), static_cast<png_uint_32>(metadata.icc.size()));
    if (!metadata.exif.empty())
      png_set_eXIf_1(png_, info_, static_cast<png_uint_32>(metadata.exif.size()),
                     reinterpret_cast<png_bytep>(const_cast<char*>(metadata.exif.data())));
    if (!texts.entries.empty())
      png_set_text(png_, info_, texts.entries.data(), static_cast<int>(texts.entries.size()));
    png_write_info(png_, info_);
    png_write_image(png_, const_cast<png_bytepp>(rows.data()));
    png_write_end(png_, nullptr);  // with the info, libpng would write the eXIf chunk a second time
    return std::move(state_.bytes);
  }

 private:
  WriteState state_;
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
};

}  // namespace

std::string EncodePng(const OutputSamples& samples, const CarriedMetadata& metadata) {
  const Texts texts = TextsOf(metadata);
  std::vector<png_bytep> rows(samples.height);
  for (std::size_t y = 0; y < samples.height; ++y) rows[y] = const_cast<png_bytep>(samples.Row(y));
  PngEncoder encoder;
  return encoder.Run(samples, metadata, texts, rows);
}

}  // namespace kolvane
