#include "engine/pipeline/avif_writer.h"

#include <libheif/heif.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>

#include "engine/decode/heif_handles.h"
#include "engine/decode/upright_turn.h"

namespace kolvane {
namespace {

constexpr int kMaxQuality = 100;
constexpr int kSampleBits = 8;
// aom's fastest preset of its good-quality mode. On photos it encodes three to four times as fast
// as libheif's default (6) for files a few per cent larger at the same quality (bench/format-bench.sh).
constexpr int kEncoderSpeed = 9;

[[noreturn]] void Fail(const std::string& why) { throw std::runtime_error("AVIF encoder: " + why); }

void Check(const heif_error& error) {
  if (error.code != heif_error_Ok) Fail(error.message != nullptr ? error.message : "unknown error");
}

using Image = heif::Image;

Image HeifImageOf(const OutputSamples& samples) {
  const int width = static_cast<int>(samples.width);
  const int height = static_cast<int>(samples.height);
  heif_image* created = nullptr;
  Check(heif_image_create(width, height, heif_colorspace_RGB,
                          samples.alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, &created));
  Image image(created);
  Check(heif_image_add_plane(image.get(), heif_channel_interleaved, width, height, kSampleBits));
  int stride = 0;
  std::uint8_t* plane = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
  if (plane == nullptr) Fail("no plane to fill");
  for (std::size_t y = 0; y < samples.height; ++y)
    std::memcpy(plane + y * static_cast<std::size_t>(stride), samples.Row(y), samples.RowBytes());
  return image;
}

// No exception may cross the library's C interface: a failed growth becomes its error.
heif_error AppendTo(heif_context*, const void* data, std::size_t size, void* bytes) {
  try {
    static_cast<std::string*>(bytes)->append(static_cast<const char*>(data), size);
  } catch (...) {
    return {heif_error_Memory_allocation_error, heif_suberror_Unspecified, "out of memory"};
  }
  return {heif_error_Ok, heif_suberror_Unspecified, "Success"};
}

int ByteCount(std::string_view bytes) {
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) Fail("metadata too large");
  return static_cast<int>(bytes.size());
}

}  // namespace

std::string EncodeAvif(const OutputSamples& samples, const CarriedMetadata& metadata, int quality) {
  const heif::Context context(heif_context_alloc());
  if (!context) Fail("out of memory");
  heif_encoder* found = nullptr;
  Check(heif_context_get_encoder_for_format(context.get(), heif_compression_AV1, &found));
  const heif::Encoder encoder(found);
  Check(heif_encoder_set_lossy_quality(encoder.get(), std::clamp(quality, 0, kMaxQuality)));
  Check(heif_encoder_set_parameter_integer(encoder.get(), "speed", kEncoderSpeed));

  const Image image = HeifImageOf(samples);
  if (!metadata.icc.empty())
    Check(heif_image_set_raw_color_profile(image.get(), "prof", metadata.icc.data(), metadata.icc.size()));
  const heif::EncodingOptions options(heif_encoding_options_alloc());
  options->save_alpha_channel = samples.alpha ? 1 : 0;
  // A picture kept as stored keeps its orientation: HEIF readers go by the file's own transform
  // boxes, not by EXIF's tag. EXIF's numbering is libheif's.
  const Magick::OrientationType stored = RecordedOrientation(samples.image);
  if (NeedsTurn(stored)) options->image_orientation = static_cast<heif_orientation>(stored);
  heif_image_handle* encoded = nullptr;
  Check(heif_context_encode_image(context.get(), image.get(), encoder.get(), options.get(), &encoded));
  const heif::Handle handle(encoded);
  if (!metadata.exif.empty())
    Check(heif_context_add_exif_metadata(context.get(), handle.get(), metadata.exif.data(), ByteCount(metadata.exif)));
  if (!metadata.xmp.empty())
    Check(heif_context_add_XMP_metadata(context.get(), handle.get(), metadata.xmp.data(), ByteCount(metadata.xmp)));

  std::string bytes;
  heif_writer writer{1, AppendTo};
  Check(heif_context_write(context.get(), &writer, &bytes));
  return bytes;
}

}  // namespace kolvane
