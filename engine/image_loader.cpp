#include "engine/image_loader.h"

#include <magick/blob.h>
#include <magick/exception.h>
#include <magick/list.h>
#include <magick/resource_.h>

#include <memory>

#include "engine/image_library.h"
#include "engine/png_reduced_reader.h"
#include "engine/supported_images.h"
#include "platform/mapped_file.h"

namespace kolvane {

namespace {

namespace fs = std::filesystem;

// A Photo CD keeps its resolutions as "frames"; the first would be a thumbnail.
constexpr std::size_t kPhotoCdMagicOffset = 2048;
constexpr std::string_view kPhotoCdMagic = "PCD_IPI";
constexpr std::string_view kJpegMagic = "\xFF\xD8\xFF";

// The library's own message for a failed read names the made-up file; the caller names the real one.
class LoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

bool Fail(LoadFailure* failure, std::string reason) {
  if (failure) failure->reason = std::move(reason);
  return false;
}

bool IsPhotoCd(std::string_view bytes) {
  return bytes.size() >= kPhotoCdMagicOffset + kPhotoCdMagic.size() &&
         bytes.substr(kPhotoCdMagicOffset, kPhotoCdMagic.size()) == kPhotoCdMagic;
}

bool IsJpeg(std::string_view bytes) { return bytes.substr(0, kJpegMagic.size()) == kJpegMagic; }

// Formats without a signature (TGA) are known only by their extension. The library gets a made-up
// name with the file's extension when it is one of ours, so nothing in the real name (":", "[0]",
// "%d", "*") is interpreted and no other coder is picked by name; a signature in the content still
// decides over the extension.
std::string FormatHintName(const fs::path& path) {
  const std::string extension = path.extension().string();
  return std::string(kLibraryFileNameStem) + (IsSupportedImage(extension) ? extension : "");
}

void PrepareRead(Magick::Image& image, const std::string& hintName, bool firstFrameOnly) {
  image.quiet(true);  // warnings never fail a load
  image.fileName(hintName);
  if (firstFrameOnly) {
    image.subImage(0);
    image.subRange(1);
  }
}

// The library's reason, with its details unless they only name the made-up file.
std::string DescribeLibraryError(const MagickCore::ExceptionInfo& exception) {
  std::string message = exception.reason ? exception.reason : "the image library failed";
  if (exception.description && *exception.description) message += std::string(" (") + exception.description + ")";
  return LibraryErrorText(message);
}

using ExceptionHolder = std::unique_ptr<MagickCore::ExceptionInfo, decltype(&MagickCore::DestroyExceptionInfo)>;

// Decodes (or, for `pingOnly`, reads the header of) the first frame of `bytes` straight from the
// caller's memory into `image`, with the options already set on it. Warnings are dropped; an
// error throws LoadError.
void DecodeInPlace(Magick::Image& image, std::string_view bytes, bool pingOnly) {
  ExceptionHolder exception(MagickCore::AcquireExceptionInfo(), &MagickCore::DestroyExceptionInfo);
  MagickCore::ImageInfo* info = image.imageInfo();
  MagickCore::Image* decoded = pingOnly ? MagickCore::PingBlob(info, bytes.data(), bytes.size(), exception.get())
                                        : MagickCore::BlobToImage(info, bytes.data(), bytes.size(), exception.get());
  if (decoded && decoded->next) {
    MagickCore::DestroyImageList(MagickCore::SplitImageList(decoded));
  }
  if (exception->severity >= MagickCore::ErrorException) {
    if (decoded) MagickCore::DestroyImageList(decoded);
    throw LoadError(DescribeLibraryError(*exception));
  }
  if (!decoded) throw LoadError("no picture in the file");
  image.replaceImage(decoded);
}

Size SizeOf(const Magick::Image& image) {
  return {static_cast<std::uint32_t>(image.columns()), static_cast<std::uint32_t>(image.rows())};
}

// Asks the JPEG decoder for the smallest scale that still covers what the pipeline scales to.
void ApplyDecodeHint(Magick::Image& image, std::string_view bytes, const std::string& hintName,
                     const DecodeTarget& target, Size& fullSize) {
  Magick::Image header;
  PrepareRead(header, hintName, true);
  DecodeInPlace(header, bytes, true);
  fullSize = SizeOf(header);
  if (const std::optional<Size> wanted = target(fullSize)) {
    if (wanted->width > 0 && wanted->height > 0 && wanted->width < fullSize.width &&
        wanted->height < fullSize.height) {
      image.defineValue("jpeg", "size", std::to_string(wanted->width) + "x" + std::to_string(wanted->height));
    }
  }
}

// The library's reader, on the whole file; a JPEG is asked for a reduced scale.
LoadedImage LoadWithLibrary(std::string_view bytes, const std::string& hintName, const DecodeTarget& target) {
  LoadedImage loaded;
  PrepareRead(loaded.image, hintName, !IsPhotoCd(bytes));
  if (IsJpeg(bytes) && target) ApplyDecodeHint(loaded.image, bytes, hintName, target, loaded.fullSize);
  DecodeInPlace(loaded.image, bytes, false);
  return loaded;
}

bool WithinLibraryLimits(Size size) {
  using MagickCore::GetMagickResourceLimit;
  return size.width <= GetMagickResourceLimit(MagickCore::WidthResource) &&
         size.height <= GetMagickResourceLimit(MagickCore::HeightResource) &&
         MagickCore::MagickSizeType{size.width} * size.height <= GetMagickResourceLimit(MagickCore::AreaResource);
}

// A PNG that the pipeline reduces next is decoded straight to that size, its chunks read by the
// library from a stand-in without the picture. Nullopt when that does not apply or anything is
// unusual: the library's own reader then reads the file, and decides what it gives.
std::optional<LoadedImage> LoadPngReduced(std::string_view bytes, const std::string& hintName,
                                          const DecodeTarget& target) {
  const std::optional<PngHeader> header = ReadPngHeader(bytes);
  // Pictures beyond the library's limits keep the library's own refusal.
  if (!header || !WithinLibraryLimits(header->size)) return std::nullopt;
  const std::optional<Size> wanted = target(header->size);
  if (!wanted || !CanDecodePngReduced(*header, *wanted)) return std::nullopt;
  const std::optional<std::string> standIn = PngWithoutPicture(bytes);
  if (!standIn) return std::nullopt;
  Magick::Image described;
  PrepareRead(described, hintName, true);
  try {
    DecodeInPlace(described, *standIn, false);
  } catch (const LoadError&) {
    return std::nullopt;
  }
  LoadedImage loaded;
  PrepareRead(loaded.image, hintName, true);
  if (!DecodePngReduced(bytes, *header, described, *wanted, loaded.image)) return std::nullopt;
  loaded.fullSize = header->size;
  return loaded;
}

}  // namespace

std::optional<LoadedImage> LoadImageFile(const fs::path& path, const DecodeTarget& target, LoadFailure* failure) {
  std::string reason;
  const std::unique_ptr<MappedFile> file = MappedFile::Open(path, kMaxInputFileBytes, reason);
  if (!file) {
    Fail(failure, reason);
    return std::nullopt;
  }
  const std::string_view bytes = file->Bytes();
  const std::string hintName = FormatHintName(path);
  try {
    std::optional<LoadedImage> loaded;
    if (target) loaded = LoadPngReduced(bytes, hintName, target);
    if (!loaded) loaded = LoadWithLibrary(bytes, hintName, target);
    if (file->Changed()) {
      Fail(failure, "the file was cut short while it was read");
      return std::nullopt;
    }
    if (loaded->image.columns() == 0 || loaded->image.rows() == 0) {
      Fail(failure, "no picture in the file");
      return std::nullopt;
    }
    if (loaded->fullSize.width == 0) loaded->fullSize = SizeOf(loaded->image);
    return loaded;
  } catch (const std::exception& error) {
    Fail(failure, error.what());
    return std::nullopt;
  }
}

}  // namespace kolvane
