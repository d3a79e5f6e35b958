#include "engine/decode_estimate.h"

#include <Magick++.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/resize_plan.h"

namespace kolvane {

namespace {

// Enough for the headers of every supported format, including large EXIF and colour profiles.
constexpr std::size_t kHeaderBytes = 1 << 20;
constexpr std::size_t kPixelBytes = sizeof(Magick::PixelPacket);
// A coefficient (2 bytes) for each of up to three full-resolution components.
constexpr std::size_t kProgressiveCoefficientBytes = 3 * 2;
// The decoder's scale is a whole fraction of the picture that still covers the target: under
// twice the target on each side.
constexpr std::size_t kReducedDecodeAreaFactor = 4;
// Without a readable header: a picture that is stored uncompressed at 3 bytes a pixel.
constexpr std::size_t kUnknownBytesPerFileByte = kPixelBytes / 3 + 1;

std::string ReadHeader(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes(kHeaderBytes, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  return bytes;
}

std::size_t DecodedPixels(const Magick::Image& header, const ResizeGroup& resize, Size full) {
  const std::size_t pixels = std::size_t{full.width} * full.height;
  if (header.magick() != "JPEG") return pixels;
  const std::optional<Size> target = PlanResize(resize, full).scaleTo;
  if (!target) return pixels;
  return std::min(pixels, kReducedDecodeAreaFactor * target->width * target->height);
}

}  // namespace

std::size_t EstimateConversionBytes(const std::string& path, const ResizeGroup& resize) {
  std::error_code error;
  const auto fileBytes = static_cast<std::size_t>(std::filesystem::file_size(path, error));
  if (error) return 0;
  try {
    const std::string bytes = ReadHeader(path);
    Magick::Image header;
    header.quiet(true);
    header.subImage(0);
    header.subRange(1);
    header.ping(Magick::Blob(bytes.data(), bytes.size()));
    const Size full{static_cast<std::uint32_t>(header.columns()), static_cast<std::uint32_t>(header.rows())};
    std::size_t estimate = DecodedPixels(header, resize, full) * kPixelBytes + fileBytes;
    if (header.magick() == "JPEG" && header.interlaceType() != Magick::NoInterlace)
      estimate += std::size_t{full.width} * full.height * kProgressiveCoefficientBytes;
    return estimate;
  } catch (const std::exception&) {
    return fileBytes * kUnknownBytesPerFileByte;
  }
}

}  // namespace kolvane
