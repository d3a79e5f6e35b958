#include "engine/run/decode_estimate.h"

#include <Magick++.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/decode/heif_reader.h"
#include "engine/decode/image_library.h"
#include "engine/decode/jpeg_reduced_reader.h"
#include "engine/decode/png_reduced_reader.h"
#include "engine/decode/raw_reader.h"
#include "engine/decode/upright_turn.h"
#include "engine/pipeline/resize_plan.h"
#include "platform/mapped_file.h"

namespace kolvane {

namespace {

// Enough for the headers of every supported format, including large EXIF and colour profiles.
constexpr std::size_t kHeaderBytes = 1 << 20;
constexpr std::size_t kPixelBytes = sizeof(Magick::PixelPacket);
// A coefficient (2 bytes) for each of up to three full-resolution components.
constexpr std::size_t kProgressiveCoefficientBytes = 3 * 2;
// The library's JPEG reader decodes at a whole fraction of the picture that still covers the
// target: under twice the target on each side.
constexpr std::size_t kReducedDecodeAreaFactor = 4;
// A PNG decoded reduced holds a few rows of the full width: libpng's two, and the streaming
// scale's four of up to four channels in doubles.
constexpr std::size_t kReducedPngBytesPerColumn = 2 * 8 + 4 * 4 * 8;
// A JPEG decoded reduced holds rows at most of the full width: libjpeg's rows around a row of
// blocks (two of 16 lines, three components), and the streaming scale's four of three channels in
// doubles with a row of samples and one of the library's samples.
constexpr std::size_t kReducedJpegBytesPerColumn = 2 * 16 * 3 + 4 * 3 * 8 + 3 * (1 + 2);
// A HEIF picture reduced as it is taken in: the streaming scale's four rows of up to four channels
// in doubles with a row of the library's samples.
constexpr std::size_t kReducedHeifBytesPerColumn = 4 * 4 * 8 + 4 * 2;
// Without a readable header: a picture that is stored uncompressed at 3 bytes a pixel.
constexpr std::size_t kUnknownBytesPerFileByte = kPixelBytes / 3 + 1;

std::string ReadHeader(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes(kHeaderBytes, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  return bytes;
}

// Grey and colour JPEGs are decoded reduced by libjpeg; the others by the library, at its scale.
bool JpegDecodedReduced(const Magick::Image& header, Size full, Size target) {
  const Magick::ColorspaceType model = header.colorSpace();
  return (model == Magick::sRGBColorspace || model == Magick::GRAYColorspace) && CanDecodeJpegReduced(full, target);
}

// The bytes held while decoding: the decoded picture (at the resize target when decoded reduced,
// at the decoder's scale when the library reads a JPEG) and the working rows of a reader that
// reduces while it decodes.
struct DecodeBytes {
  std::size_t picture = 0;
  std::size_t workingRows = 0;
};

// The resize target speaks of the picture as it will stand, the decoders of the picture as stored.
std::optional<Size> StoredTarget(const ResizeGroup& resize, Size full, Magick::OrientationType turn) {
  const std::optional<Size> upright = PlanResize(resize, UprightSize(full, turn)).scaleTo;
  if (!upright) return std::nullopt;
  return UprightSize(*upright, turn);
}

DecodeBytes DecodedBytes(const Magick::Image& header, std::string_view bytes, const ResizeGroup& resize, Size full,
                         Magick::OrientationType turn) {
  const std::size_t pixels = std::size_t{full.width} * full.height;
  const std::optional<Size> target = StoredTarget(resize, full, turn);
  if (!target) return {pixels * kPixelBytes};
  const std::size_t targetPixels = std::size_t{target->width} * target->height;
  if (header.magick() == "JPEG" && JpegDecodedReduced(header, full, *target)) {
    return {targetPixels * kPixelBytes, std::size_t{full.width} * kReducedJpegBytesPerColumn};
  }
  if (header.magick() == "JPEG") return {std::min(pixels, kReducedDecodeAreaFactor * targetPixels) * kPixelBytes};
  const std::optional<PngHeader> png = ReadPngHeader(bytes);
  if (png && CanDecodePngReduced(*png, *target)) {
    return {targetPixels * kPixelBytes, std::size_t{full.width} * kReducedPngBytesPerColumn + WholeInflateBytes(*png)};
  }
  return {pixels * kPixelBytes};
}

// A camera RAW, whose headers only LibRaw reads (the image library takes most for TIFF and finds a
// preview): its size from LibRaw's reading of the mapped file, which touches only the headers, and
// what developing it at full size holds beside the library's picture.
std::size_t CameraRawBytes(const std::string& path, std::size_t fileBytes, LoadOrientation orientation) {
  std::string reason;
  const std::unique_ptr<MappedFile> file = MappedFile::Open(path, kMaxInputFileBytes, reason);
  const std::optional<Size> size = file ? CameraRawSize(file->Bytes(), orientation) : std::nullopt;
  // A picture that declares more than can be read is refused before it is developed.
  if (size && !WithinImageLibraryLimits(*size)) return fileBytes;
  if (!size) return fileBytes * kUnknownBytesPerFileByte;
  return std::size_t{size->width} * size->height * (kPixelBytes + kRawDevelopBytesPerPixel) + fileBytes;
}

// libheif decodes the whole picture at its own depth; the library's picture is made at the resize
// target when there is one (reduced row by row), else at full size. libheif stands it upright.
DecodeBytes HeifDecodedBytes(const HeifLayout& layout, const ResizeGroup& resize) {
  const std::size_t pixels = std::size_t{layout.size.width} * layout.size.height;
  const std::optional<Size> target = PlanResize(resize, layout.size).scaleTo;
  const std::size_t picture = target ? std::size_t{target->width} * target->height * kPixelBytes : pixels * kPixelBytes;
  const std::size_t reducing = target ? std::size_t{layout.size.width} * kReducedHeifBytesPerColumn : 0;
  return {picture, HeifDecodeBytes(layout) + reducing};
}

}  // namespace

std::size_t EstimateConversionBytes(const std::string& path, const ResizeGroup& resize, LoadOrientation orientation) {
  std::error_code error;
  const auto fileBytes = static_cast<std::size_t>(std::filesystem::file_size(path, error));
  if (error) return 0;
  if (IsCameraRawName(path)) return CameraRawBytes(path, fileBytes, orientation);
  try {
    std::string bytes = ReadHeader(path);
    // The header of a larger PNG ends inside its chunks, and a chunk that runs past the end would
    // have the library's reader allocate its whole length: it is read up to its last whole chunk.
    if (std::optional<CutPng> cut = MendCutPng(bytes)) bytes = std::move(cut->mended);
    // A picture that declares more than can be read is refused before it is decoded.
    if (const std::optional<Size> declared = SizeInHeader(bytes); declared && !WithinImageLibraryLimits(*declared)) {
      return fileBytes;
    }
    if (const std::optional<HeifLayout> heif = ReadHeifLayout(bytes)) {
      const DecodeBytes decoded = HeifDecodedBytes(*heif, resize);
      return decoded.picture + decoded.workingRows + fileBytes;
    }
    Magick::Image header;
    header.quiet(true);
    header.subImage(0);
    header.subRange(1);
    header.ping(Magick::Blob(bytes.data(), bytes.size()));
    const Size full{static_cast<std::uint32_t>(header.columns()), static_cast<std::uint32_t>(header.rows())};
    const Magick::OrientationType turn =
        orientation == LoadOrientation::Upright ? RecordedOrientation(header) : Magick::TopLeftOrientation;
    const DecodeBytes decoded = DecodedBytes(header, bytes, resize, full, turn);
    std::size_t estimate = decoded.picture + decoded.workingRows + fileBytes;
    // Turning makes a new picture beside the decoded one.
    if (NeedsTurn(turn)) estimate += decoded.picture;
    if (header.magick() == "JPEG" && header.interlaceType() != Magick::NoInterlace)
      estimate += std::size_t{full.width} * full.height * kProgressiveCoefficientBytes;
    return estimate;
  } catch (const std::exception&) {
    return fileBytes * kUnknownBytesPerFileByte;
  }
}

}  // namespace kolvane
