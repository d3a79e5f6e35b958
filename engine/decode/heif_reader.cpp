#include "engine/decode/heif_reader.h"

#include <libheif/heif.h>
#include <magick/resource_.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/decode/heif_handles.h"
#include "engine/decode/image_library.h"

namespace kolvane {

namespace {

// What heif_check_filetype needs to tell a HEIF file: its file type box.
constexpr std::size_t kFileTypeBytes = 12;
constexpr unsigned kLibraryBits = 16;
constexpr unsigned kRowsBetweenChecks = 16;  // how often a decode asks whether to keep going
constexpr const char* kExifBlockType = "Exif";
// An EXIF item begins with the offset, after these 4 bytes, of its TIFF header.
constexpr std::size_t kExifOffsetBytes = 4;
constexpr unsigned kOpaque = 65535;  // the library's opacity is this less alpha
// The decoder's planes, at most: luma, two chroma planes at full size (4:4:4), and alpha.
constexpr std::size_t kColourPlanes = 3;

using Context = heif::Context;
using Handle = heif::Handle;
using Picture = heif::Image;

class HeifFailure : public std::runtime_error {
 public:
  explicit HeifFailure(const heif_error& error)
      : std::runtime_error(std::string("the HEIF file cannot be read: ") +
                           (error.message && *error.message ? error.message : "libheif failed")) {}
};

void Check(const heif_error& error) {
  if (error.code != heif_error_Ok) throw HeifFailure(error);
}

int LimitAsInt(MagickCore::MagickSizeType limit) {
  return static_cast<int>(std::min<MagickCore::MagickSizeType>(limit, INT_MAX));
}

// The file's boxes, read in place: the context refers to `bytes` and must not outlive them. Its
// pictures are held to the image library's limits, and decoded on as many threads as it uses.
Context OpenContext(std::string_view bytes) {
  // Its decoders are registered once, before any thread uses them, and stay for the process.
  static const bool initialised = heif_init(nullptr).code == heif_error_Ok;
  (void)initialised;
  Context context(heif_context_alloc());
  if (!context) throw std::bad_alloc();
  using MagickCore::GetMagickResourceLimit;
  heif_context_set_maximum_image_size_limit(
      context.get(), LimitAsInt(std::min(GetMagickResourceLimit(MagickCore::WidthResource),
                                         GetMagickResourceLimit(MagickCore::HeightResource))));
  const unsigned threads = ImageLibraryThreads();
  // One thread means the caller's: libheif would start a thread of its own for "1".
  heif_context_set_max_decoding_threads(context.get(), threads <= 1 ? 0 : static_cast<int>(threads));
  Check(heif_context_read_from_memory_without_copy(context.get(), bytes.data(), bytes.size(), nullptr));
  return context;
}

Handle PrimaryOf(heif_context* context) {
  heif_image_handle* handle = nullptr;
  Check(heif_context_get_primary_image_handle(context, &handle));
  return Handle(handle);
}

Size SizeOf(const heif_image_handle* handle) {
  return {static_cast<std::uint32_t>(std::max(heif_image_handle_get_width(handle), 0)),
          static_cast<std::uint32_t>(std::max(heif_image_handle_get_height(handle), 0))};
}

HeifLayout LayoutOf(const heif_image_handle* handle) {
  HeifLayout layout;
  layout.size = SizeOf(handle);
  layout.alpha = heif_image_handle_has_alpha_channel(handle) != 0;
  layout.bitsPerSample = static_cast<unsigned>(std::max(heif_image_handle_get_luma_bits_per_pixel(handle), 8));
  return layout;
}

bool Covers(Size picture, Size wanted) { return picture.width >= wanted.width && picture.height >= wanted.height; }

// The smallest thumbnail picture that covers `wanted`, or null.
Handle ThumbnailCovering(const heif_image_handle* primary, Size wanted) {
  const int count = heif_image_handle_get_number_of_thumbnails(primary);
  if (count <= 0) return nullptr;
  std::vector<heif_item_id> ids(static_cast<std::size_t>(count));
  heif_image_handle_get_list_of_thumbnail_IDs(primary, ids.data(), count);
  Handle chosen;
  for (const heif_item_id id : ids) {
    heif_image_handle* thumbnail = nullptr;
    if (heif_image_handle_get_thumbnail(primary, id, &thumbnail).code != heif_error_Ok) continue;
    Handle held(thumbnail);
    const Size size = SizeOf(held.get());
    if (!Covers(size, wanted)) continue;
    if (!chosen || std::uint64_t{size.width} * size.height < std::uint64_t{SizeOf(chosen.get()).width} *
                                                               SizeOf(chosen.get()).height) {
      chosen = std::move(held);
    }
  }
  return chosen;
}

// The EXIF block as the image library's reader keeps it: the TIFF structure, from its header on.
std::string ExifOf(const heif_image_handle* handle) {
  heif_item_id id = 0;
  if (heif_image_handle_get_list_of_metadata_block_IDs(handle, kExifBlockType, &id, 1) < 1) return {};
  std::string block(heif_image_handle_get_metadata_size(handle, id), '\0');
  if (block.size() <= kExifOffsetBytes || heif_image_handle_get_metadata(handle, id, block.data()).code != heif_error_Ok) {
    return {};
  }
  const auto* b = reinterpret_cast<const unsigned char*>(block.data());
  const std::size_t offset = std::size_t{b[0]} << 24 | std::size_t{b[1]} << 16 | std::size_t{b[2]} << 8 | b[3];
  if (offset >= block.size() - kExifOffsetBytes) return {};
  return block.substr(kExifOffsetBytes + offset);
}

std::string IccOf(const heif_image_handle* handle) {
  const heif_color_profile_type type = heif_image_handle_get_color_profile_type(handle);
  if (type != heif_color_profile_type_prof && type != heif_color_profile_type_rICC) return {};
  std::string icc(heif_image_handle_get_raw_color_profile_size(handle), '\0');
  if (icc.empty() || heif_image_handle_get_raw_color_profile(handle, icc.data()).code != heif_error_Ok) return {};
  return icc;
}

// The library's reading of the file's attributes, on a picture of one pixel: what the reduced
// picture is made from.
Magick::Image Described(const heif_image_handle* primary, const HeifLayout& layout, bool avif) {
  Magick::Image described;
  described.quiet(true);
  described.size(Magick::Geometry(1, 1));
  described.read("xc:black");
  described.magick(avif ? "AVIF" : "HEIC");
  described.depth(layout.bitsPerSample > 8 ? kLibraryBits : 8);
  described.orientation(Magick::TopLeftOrientation);
  if (layout.alpha) described.matte(true);
  if (const std::string icc = IccOf(primary); !icc.empty()) described.profile("ICC", Magick::Blob(icc.data(), icc.size()));
  if (const std::string exif = ExifOf(primary); !exif.empty()) {
    described.profile("EXIF", Magick::Blob(exif.data(), exif.size()));
  }
  return described;
}

Picture DecodeInterleaved(const heif_image_handle* handle, bool alpha, bool deep) {
  const heif_chroma chroma = deep ? (alpha ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RRGGBB_LE)
                                  : (alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB);
  const heif::DecodingOptions options(heif_decoding_options_alloc());
  heif_image* image = nullptr;
  Check(heif_decode_image(handle, &image, heif_colorspace_RGB, chroma, options.get()));
  return Picture(image);
}

std::string WarningsOf(heif_image* image) {
  heif_error warning{};
  if (heif_image_get_decoding_warnings(image, 0, &warning, 1) < 1) return {};
  return std::string("the HEIF file holds damaged data: ") +
         (warning.message && *warning.message ? warning.message : "the decoder warned");
}

// As the library scales a sample of any depth to its own: to the nearest of its levels.
Quantum16 ScaledToQuantum(unsigned sample, unsigned maxSample) {
  return static_cast<Quantum16>((std::uint64_t{std::min(sample, maxSample)} * kOpaque + maxSample / 2) / maxSample);
}

// libheif's interleaved RGB (or RGBA), rows as the library's samples: colour, then its opacity
// (0 opaque) when it has alpha.
class InterleavedRows {
 public:
  InterleavedRows(heif_image* image, bool alpha, bool deep) : alpha_(alpha), deep_(deep) {
    rows_ = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride_);
    size_ = {static_cast<std::uint32_t>(std::max(heif_image_get_width(image, heif_channel_interleaved), 0)),
             static_cast<std::uint32_t>(std::max(heif_image_get_height(image, heif_channel_interleaved), 0))};
    const int bits = heif_image_get_bits_per_pixel_range(image, heif_channel_interleaved);
    maxSample_ = deep_ ? (1u << std::clamp(bits, 9, 16)) - 1 : 255;
    quanta_.resize(std::size_t{size_.width} * Lanes());
  }

  bool Readable() const {
    return rows_ != nullptr && size_.width > 0 && size_.height > 0 &&
           std::size_t(std::max(stride_, 0)) >= quanta_.size() * (deep_ ? 2 : 1);
  }
  Size SizeOf() const { return size_; }
  unsigned Lanes() const { return alpha_ ? 4 : 3; }

  std::span<const Quantum16> Row(std::uint32_t y) {
    const std::uint8_t* in = rows_ + std::size_t(stride_) * y;
    Quantum16* out = quanta_.data();
    const std::size_t samples = quanta_.size();
    if (deep_) {
      for (std::size_t i = 0; i < samples; ++i, in += 2) {
        out[i] = ScaledToQuantum(static_cast<unsigned>(in[0] | in[1] << 8), maxSample_);
      }
    } else {
      for (std::size_t i = 0; i < samples; ++i) out[i] = static_cast<Quantum16>(in[i] * kQuantumPerByte);
    }
    if (alpha_) {
      for (std::size_t i = 3; i < samples; i += 4) out[i] = static_cast<Quantum16>(kOpaque - out[i]);
    }
    return quanta_;
  }

 private:
  bool alpha_;
  bool deep_;
  const std::uint8_t* rows_ = nullptr;
  int stride_ = 0;
  Size size_;
  unsigned maxSample_ = 255;
  std::vector<Quantum16> quanta_;
};

// The picture as libheif gives it when left to choose: red, green and blue in planes of their own
// (and alpha), the cheapest form it converts to, turned into the library's samples a row at a time
// so that no interleaved copy of the whole picture is made.
class PlanarRows {
 public:
  PlanarRows(heif_image* image, bool alpha) : alpha_(alpha) {
    if (heif_image_get_colorspace(image) != heif_colorspace_RGB || heif_image_get_chroma_format(image) != heif_chroma_444) {
      return;
    }
    const heif_channel channels[] = {heif_channel_R, heif_channel_G, heif_channel_B, heif_channel_Alpha};
    size_ = {static_cast<std::uint32_t>(std::max(heif_image_get_width(image, heif_channel_R), 0)),
             static_cast<std::uint32_t>(std::max(heif_image_get_height(image, heif_channel_R), 0))};
    readable_ = size_.width > 0 && size_.height > 0;
    for (unsigned lane = 0; lane < Lanes() && readable_; ++lane) {
      readable_ = Open(image, channels[lane], planes_[lane]);
    }
    if (readable_) quanta_.resize(std::size_t{size_.width} * Lanes());
  }

  bool Readable() const { return readable_; }
  Size SizeOf() const { return size_; }
  unsigned Lanes() const { return alpha_ ? 4 : 3; }

  std::span<const Quantum16> Row(std::uint32_t y) {
    const unsigned lanes = Lanes();
    for (unsigned lane = 0; lane < lanes; ++lane) {
      const PlaneView& plane = planes_[lane];
      const std::uint8_t* in = plane.rows + std::size_t(plane.stride) * y;
      Quantum16* out = quanta_.data() + lane;
      if (plane.maxSample == 255) {
        for (std::uint32_t x = 0; x < size_.width; ++x, out += lanes) *out = static_cast<Quantum16>(in[x] * kQuantumPerByte);
      } else {
        for (std::uint32_t x = 0; x < size_.width; ++x, out += lanes) {
          std::uint16_t sample = 0;
          std::memcpy(&sample, in + 2 * std::size_t{x}, sizeof sample);
          *out = ScaledToQuantum(sample, plane.maxSample);
        }
      }
    }
    if (alpha_) {
      for (std::size_t i = 3; i < quanta_.size(); i += 4) quanta_[i] = static_cast<Quantum16>(kOpaque - quanta_[i]);
    }
    return quanta_;
  }

 private:
  struct PlaneView {
    const std::uint8_t* rows = nullptr;
    int stride = 0;
    unsigned maxSample = 255;
  };

  // A plane of the picture's size, 8 bits a sample in a byte or up to 16 in two.
  bool Open(heif_image* image, heif_channel channel, PlaneView& plane) const {
    // libheif asserts on the depth of a plane the picture does not have.
    if (!heif_image_has_channel(image, channel)) return false;
    if (heif_image_get_width(image, channel) != static_cast<int>(size_.width) ||
        heif_image_get_height(image, channel) != static_cast<int>(size_.height)) {
      return false;
    }
    const int bits = heif_image_get_bits_per_pixel_range(image, channel);
    const int storage = heif_image_get_bits_per_pixel(image, channel);
    if (bits < 8 || bits > 16 || storage != (bits > 8 ? 16 : 8)) return false;
    plane.rows = heif_image_get_plane_readonly(image, channel, &plane.stride);
    plane.maxSample = (1u << bits) - 1;
    return plane.rows != nullptr && std::size_t(std::max(plane.stride, 0)) >= std::size_t{size_.width} * (storage / 8);
  }

  bool alpha_;
  bool readable_ = false;
  Size size_;
  std::array<PlaneView, 4> planes_{};
  std::vector<Quantum16> quanta_;
};

// Full size: the rows go into the picture as they are.
template <class Rows>
bool StoreWhole(Rows& rows, ReducedPicture& picture, const KeepGoing& keepGoing, bool& abandoned) {
  MagickCore::Image& canvas = picture.Canvas();
  const std::unique_ptr<MagickCore::ExceptionInfo, decltype(&MagickCore::DestroyExceptionInfo)> exception(
      MagickCore::AcquireExceptionInfo(), &MagickCore::DestroyExceptionInfo);
  const bool alpha = rows.Lanes() == 4;
  const Size size = rows.SizeOf();
  for (std::uint32_t y = 0; y < size.height; ++y) {
    if (y % kRowsBetweenChecks == 0 && keepGoing && !keepGoing()) {
      abandoned = true;
      return false;
    }
    const Quantum16* p = rows.Row(y).data();
    MagickCore::PixelPacket* q = MagickCore::QueueAuthenticPixels(&canvas, 0, y, size.width, 1, exception.get());
    if (q == nullptr) return false;
    for (std::uint32_t x = 0; x < size.width; ++x, ++q, p += rows.Lanes()) {
      q->red = p[0];
      q->green = p[1];
      q->blue = p[2];
      q->opacity = alpha ? p[3] : 0;
    }
    if (MagickCore::SyncAuthenticPixels(&canvas, exception.get()) == MagickCore::MagickFalse) return false;
  }
  return true;
}

template <class Rows>
bool StoreReduced(Rows& rows, ReducedPicture& picture, const KeepGoing& keepGoing, bool& abandoned) {
  picture.Begin(rows.SizeOf(), 3);
  for (std::uint32_t y = 0; y < rows.SizeOf().height; ++y) {
    if (y % kRowsBetweenChecks == 0 && keepGoing && !keepGoing()) {
      abandoned = true;
      return false;
    }
    if (!picture.Push(rows.Row(y))) return false;
  }
  return picture.Finished();
}

Picture DecodeNative(const heif_image_handle* handle) {
  const heif::DecodingOptions options(heif_decoding_options_alloc());
  heif_image* image = nullptr;
  Check(heif_decode_image(handle, &image, heif_colorspace_undefined, heif_chroma_undefined, options.get()));
  return Picture(image);
}

bool IsAvif(std::string_view bytes) {
  return heif_main_brand(reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<int>(std::min<std::size_t>(
                                                                                   bytes.size(), INT_MAX))) == heif_avif;
}

// The decoded rows into the library's picture: whole, or reduced to what is wanted.
template <class Rows>
ReducedRead TakeRows(Rows& rows, heif_image* image, const heif_image_handle* primary, HeifLayout layout,
                     const std::optional<Size>& wanted, std::string_view bytes, Magick::Image& into,
                     HeifDecoded& decoded, const KeepGoing& keepGoing) {
  decoded.damage = WarningsOf(image);
  if (!decoded.fromThumbnail) decoded.fullSize = rows.SizeOf();
  layout.alpha = rows.Lanes() == 4;
  const bool reduce = wanted && Covers(rows.SizeOf(), *wanted) && wanted->width > 0 && wanted->height > 0 &&
                      !(*wanted == rows.SizeOf());
  ReducedPicture picture(Described(primary, layout, IsAvif(bytes)), reduce ? *wanted : rows.SizeOf());
  if (!picture) throw std::runtime_error("the picture is too large for the image library");
  bool abandoned = false;
  const bool stored = reduce ? StoreReduced(rows, picture, keepGoing, abandoned)
                             : StoreWhole(rows, picture, keepGoing, abandoned);
  if (abandoned) return ReducedRead::Abandoned;
  if (!stored) throw std::runtime_error("the image library could not store the picture");
  picture.MoveInto(into);
  return ReducedRead::Decoded;
}

}  // namespace

bool IsHeif(std::string_view bytes) {
  if (bytes.size() < kFileTypeBytes) return false;
  const int length = static_cast<int>(std::min<std::size_t>(bytes.size(), INT_MAX));
  return heif_check_filetype(reinterpret_cast<const std::uint8_t*>(bytes.data()), length) ==
         heif_filetype_yes_supported;
}

std::optional<HeifLayout> ReadHeifLayout(std::string_view bytes) {
  if (!IsHeif(bytes)) return std::nullopt;
  try {
    const Context context = OpenContext(bytes);
    return LayoutOf(PrimaryOf(context.get()).get());
  } catch (const std::runtime_error&) {
    return std::nullopt;
  }
}

std::size_t HeifDecodeBytes(const HeifLayout& layout) {
  const std::size_t pixels = std::size_t{layout.size.width} * layout.size.height;
  const std::size_t sampleBytes = layout.bitsPerSample > 8 ? 2 : 1;
  const std::size_t samples = kColourPlanes + (layout.alpha ? 1 : 0);
  // The decoded planes and the RGB planes made from them.
  return 2 * pixels * samples * sampleBytes;
}

ReducedRead DecodeHeif(std::string_view bytes, const HeifTarget& target, EmbeddedThumbnails thumbnails,
                       Magick::Image& into, HeifDecoded& decoded, const KeepGoing& keepGoing) {
  const Context context = OpenContext(bytes);
  const Handle primary = PrimaryOf(context.get());
  const HeifLayout layout = LayoutOf(primary.get());
  decoded.fullSize = layout.size;
  const std::optional<Size> wanted = target ? target(layout.size) : std::nullopt;
  Handle thumbnail;
  if (wanted && thumbnails == EmbeddedThumbnails::UsedWhenLargeEnough) thumbnail = ThumbnailCovering(primary.get(), *wanted);
  const heif_image_handle* source = thumbnail ? thumbnail.get() : primary.get();
  decoded.fromThumbnail = thumbnail != nullptr;

  if (keepGoing && !keepGoing()) return ReducedRead::Abandoned;
  const bool alpha = heif_image_handle_has_alpha_channel(source) != 0;
  // The planes libheif makes when left to choose, where they are RGB; otherwise its interleaved
  // RGB, at the cost of a second decode.
  Picture image = DecodeNative(source);
  PlanarRows planar(image.get(), alpha);
  if (planar.Readable()) return TakeRows(planar, image.get(), primary.get(), layout, wanted, bytes, into, decoded, keepGoing);
  image.reset();
  const bool deep = heif_image_handle_get_luma_bits_per_pixel(source) > 8;
  image = DecodeInterleaved(source, alpha, deep);
  InterleavedRows rows(image.get(), alpha, deep);
  if (!rows.Readable()) throw std::runtime_error("the HEIF file holds no picture");
  return TakeRows(rows, image.get(), primary.get(), layout, wanted, bytes, into, decoded, keepGoing);
}

}  // namespace kolvane
