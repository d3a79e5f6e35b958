/*
 * Encodes output samples as lossy WebP through libwebp, then places the metadata in an extended
 * container when there is any. EncodeWebp runs Bitstream first and passes its bytes to
 * WithMetadata. Each libwebp failure throws std::runtime_error through Fail. The holder types free
 * the picture, the memory writer and the mux on every path, throws included.
 */
#include "engine/pipeline/webp_writer.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <memory>
#include <stdexcept>


namespace kolvane {
namespace {

constexpr float kMaxQuality = 100;

// Each message carries this prefix, so callers can tell a libwebp failure from their own.
[[noreturn]] void Fail(const std::string& why) { throw std::runtime_error("WebP encoder: " + why); }

struct PictureHolder {
  WebPPicture picture{};
  PictureHolder() {
    if (!WebPPictureInit(&picture)) Fail("libwebp's version does not match");
  }
  ~PictureHolder() { WebPPictureFree(&picture); }
  PictureHolder(const PictureHolder&) = delete;
  PictureHolder& operator=(const PictureHolder&) = delete;
};

struct MemoryHolder {
  WebPMemoryWriter writer{};
  MemoryHolder() { WebPMemoryWriterInit(&writer); }
  ~MemoryHolder() { WebPMemoryWriterClear(&writer); }
  MemoryHolder(const MemoryHolder&) = delete;
  MemoryHolder& operator=(const MemoryHolder&) = delete;
};

struct MuxDeleter {
  void operator()(WebPMux* mux) const { WebPMuxDelete(mux); }
};

// Returns the plain lossy bitstream, with no metadata chunks.
std::string Bitstream(const OutputSamples& samples, int quality) {
  WebPConfig config;
  if (!WebPConfigInit(&config)) Fail("libwebp's version does not match");
  // Out-of-range quality is held to 0..100: 150 encodes at 100, and -5 at 0.
  config.quality = std::clamp(static_cast<float>(quality), 0.0f, kMaxQuality);
  PictureHolder held;
  WebPPicture& picture = held.picture;
  picture.use_argb = 1;
  picture.width = static_cast<int>(samples.width);
  picture.height = static_cast<int>(samples.height);
  // The stride must match the sample layout chosen below: RGBA rows when alpha is set, RGB rows
  // otherwise.
  const int stride = static_cast<int>(samples.RowBytes());
  const int imported = samples.alpha ? WebPPictureImportRGBA(&picture, samples.samples.data(), stride)
                                     : WebPPictureImportRGB(&picture, samples.samples.data(), stride);
  if (!imported) Fail("out of memory");
  MemoryHolder memory;
  // libwebp appends each encoded piece to memory.writer through this callback.
  picture.writer = WebPMemoryWrite;
  picture.custom_ptr = &memory.writer;
  if (!WebPEncode(&config, &picture)) Fail("error " + std::to_string(picture.error_code));
  // The bytes are copied into the string before MemoryHolder's destructor clears the writer's
  // buffer.
  return {reinterpret_cast<const char*>(memory.writer.mem), memory.writer.size};
}

WebPData DataOf(std::string_view bytes) { return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}; }

void SetChunk(WebPMux* mux, const char* fourcc, std::string_view bytes) {
  // Empty metadata adds no chunk at all.
  if (bytes.empty()) return;
  const WebPData data = DataOf(bytes);
  // A copy_data of 1 makes the mux keep its own copy, so `bytes` need not outlive the call.
  if (WebPMuxSetChunk(mux, fourcc, &data, 1) != WEBP_MUX_OK) Fail(std::string("cannot add the ") + fourcc + " chunk");
}

// The bitstream in an extended container that carries the metadata.
std::string WithMetadata(const std::string& bitstream, const CarriedMetadata& metadata) {
  // With no metadata at all, the bitstream is returned as it is, with no extended container.
  if (metadata.exif.empty() && metadata.xmp.empty() && metadata.icc.empty()) return bitstream;
  const std::unique_ptr<WebPMux, MuxDeleter> mux(WebPMuxNew());
  if (!mux) Fail("out of memory");
  const WebPData image = DataOf(bitstream);
  if (WebPMuxSetImage(mux.get(), &image, 1) != WEBP_MUX_OK) Fail("cannot place the image in its container");
  SetChunk(mux.get(), "ICCP", metadata.icc);
  SetChunk(mux.get(), "EXIF", metadata.exif);
  SetChunk(mux.get(), "XMP ", metadata.xmp);
  WebPData assembled{};
  if (WebPMuxAssemble(mux.get(), &assembled) != WEBP_MUX_OK) Fail("cannot assemble the container");
  // The assembled buffer belongs to libwebp: it is copied here, then released with WebPDataClear.
  std::string bytes(reinterpret_cast<const char*>(assembled.bytes), assembled.size);
  WebPDataClear(&assembled);
  return bytes;
}

}  // namespace

// Keeps the header's limit equal to libwebp's own, so a check against kWebpMaxSide matches what
// the encoder accepts.
static_assert(kWebpMaxSide == WEBP_MAX_DIMENSION);

std::string EncodeWebp(const OutputSamples& samples, const CarriedMetadata& metadata, int quality) {
  return WithMetadata(Bitstream(samples, quality), metadata);
}

}  // namespace kolvane
