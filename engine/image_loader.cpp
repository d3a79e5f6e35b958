#include "engine/image_loader.h"

#include <magick/blob.h>
#include <magick/exception.h>
#include <magick/list.h>
#include <magick/resource_.h>

#include <atomic>
#include <memory>

#include "engine/image_library.h"
#include "engine/jpeg_reduced_reader.h"
#include "engine/png_reduced_reader.h"
#include "engine/supported_images.h"
#include "engine/upright_turn.h"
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

class LoadAbandoned : public std::runtime_error {
 public:
  LoadAbandoned() : std::runtime_error("the read was abandoned") {}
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

// The library's coders report their progress row by row; a false answer makes them give up. Once
// told to stop, the answer stays no without asking again. A coder may report from several threads.
class ReadWatch {
 public:
  explicit ReadWatch(const KeepGoing& keepGoing) : keepGoing_(keepGoing) {}
  bool Stopped() const { return stopped_; }
  static MagickCore::MagickBooleanType OnProgress(const char*, MagickCore::MagickOffsetType,
                                                  MagickCore::MagickSizeType, void* watch) {
    auto* self = static_cast<ReadWatch*>(watch);
    if (!self->stopped_ && !self->keepGoing_()) self->stopped_ = true;
    return self->stopped_ ? MagickCore::MagickFalse : MagickCore::MagickTrue;
  }

 private:
  const KeepGoing& keepGoing_;
  std::atomic<bool> stopped_ = false;
};

// Decodes (or, for `pingOnly`, reads the header of) the first frame of `bytes` straight from the
// caller's memory into `image`, with the options already set on it. Warnings are dropped; an
// error throws LoadError. A decode asks `keepGoing`, when given, as the coder reports its rows, and
// throws LoadAbandoned when told to stop.
void DecodeInPlace(Magick::Image& image, std::string_view bytes, bool pingOnly, const KeepGoing& keepGoing = {}) {
  ExceptionHolder exception(MagickCore::AcquireExceptionInfo(), &MagickCore::DestroyExceptionInfo);
  MagickCore::ImageInfo* info = image.imageInfo();
  ReadWatch watch(keepGoing);
  const bool watched = !pingOnly && keepGoing;
  if (watched) MagickCore::SetImageInfoProgressMonitor(info, &ReadWatch::OnProgress, &watch);
  MagickCore::Image* decoded = pingOnly ? MagickCore::PingBlob(info, bytes.data(), bytes.size(), exception.get())
                                        : MagickCore::BlobToImage(info, bytes.data(), bytes.size(), exception.get());
  if (watched) {
    // The picture inherits the watch, which lives only for this read.
    MagickCore::SetImageInfoProgressMonitor(info, nullptr, nullptr);
    for (MagickCore::Image* frame = decoded; frame; frame = frame->next) {
      MagickCore::SetImageProgressMonitor(frame, nullptr, nullptr);
    }
  }
  if (decoded && decoded->next) {
    MagickCore::DestroyImageList(MagickCore::SplitImageList(decoded));
  }
  if (watch.Stopped()) {
    if (decoded) MagickCore::DestroyImageList(decoded);
    throw LoadAbandoned();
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

// The target speaks of the picture as it will stand, the reduced decoders of the picture as it is
// stored: for a quarter turn both sizes are swapped.
std::optional<Size> StoredTarget(const DecodeTarget& target, Size stored, const Magick::Image& described,
                                  LoadOrientation orientation) {
  const Magick::OrientationType turn =
      orientation == LoadOrientation::Upright ? RecordedOrientation(described) : Magick::TopLeftOrientation;
  const std::optional<Size> wanted = target(UprightSize(stored, turn));
  if (!wanted) return std::nullopt;
  return UprightSize(*wanted, turn);
}

void TurnLoadedUpright(LoadedImage& loaded) {
  const Magick::OrientationType stored = RecordedOrientation(loaded.image);
  loaded.turned = TurnUpright(loaded.image);
  if (loaded.turned) loaded.fullSize = UprightSize(loaded.fullSize, stored);
}

// The library's reader, on the whole file.
LoadedImage LoadWithLibrary(std::string_view bytes, const std::string& hintName, const KeepGoing& keepGoing) {
  LoadedImage loaded;
  PrepareRead(loaded.image, hintName, !IsPhotoCd(bytes));
  DecodeInPlace(loaded.image, bytes, false, keepGoing);
  return loaded;
}

// A JPEG that the pipeline reduces next is decoded straight to that size, its markers read by the
// library's ping. When that does not apply, or anything is unusual, the library's own reader reads
// it at the smallest DCT scale that still covers the size, and decides what it gives.
LoadedImage LoadJpeg(std::string_view bytes, const std::string& hintName, const DecodeTarget& target,
                     const KeepGoing& keepGoing, LoadOrientation orientation) {
  Magick::Image described;
  PrepareRead(described, hintName, true);
  DecodeInPlace(described, bytes, true);
  LoadedImage loaded;
  loaded.fullSize = SizeOf(described);
  PrepareRead(loaded.image, hintName, true);
  const std::optional<Size> wanted = StoredTarget(target, loaded.fullSize, described, orientation);
  if (wanted && CanDecodeJpegReduced(loaded.fullSize, *wanted)) {
    switch (DecodeJpegReduced(bytes, described, *wanted, loaded.image, keepGoing)) {
      case ReducedRead::Decoded: return loaded;
      case ReducedRead::Abandoned: throw LoadAbandoned();
      case ReducedRead::LeftToLibrary: break;
    }
    loaded.image.defineValue("jpeg", "size", std::to_string(wanted->width) + "x" + std::to_string(wanted->height));
  }
  DecodeInPlace(loaded.image, bytes, false, keepGoing);
  return loaded;
}

// A PNG that the pipeline reduces next is decoded straight to that size, its chunks read by the
// library from a stand-in without the picture. Nullopt when that does not apply or anything is
// unusual: the library's own reader then reads the file, and decides what it gives.
std::optional<LoadedImage> LoadPngReduced(std::string_view bytes, const std::string& hintName,
                                          const DecodeTarget& target, const KeepGoing& keepGoing,
                                          LoadOrientation orientation) {
  const std::optional<PngHeader> header = ReadPngHeader(bytes);
  // Pictures beyond the library's limits keep the library's own refusal.
  if (!header || !WithinImageLibraryLimits(header->size)) return std::nullopt;
  // The stand-in is read first: the orientation it gives decides which way round the target is asked.
  const std::optional<std::string> standIn = PngWithoutPicture(bytes);
  if (!standIn) return std::nullopt;
  Magick::Image described;
  PrepareRead(described, hintName, true);
  try {
    DecodeInPlace(described, *standIn, false);
  } catch (const LoadError&) {
    return std::nullopt;
  }
  const std::optional<Size> wanted = StoredTarget(target, header->size, described, orientation);
  if (!wanted || !CanDecodePngReduced(*header, *wanted)) return std::nullopt;
  LoadedImage loaded;
  PrepareRead(loaded.image, hintName, true);
  switch (DecodePngReduced(bytes, *header, described, *wanted, loaded.image, keepGoing)) {
    case ReducedRead::Decoded: break;
    case ReducedRead::Abandoned: throw LoadAbandoned();
    case ReducedRead::LeftToLibrary: return std::nullopt;
  }
  loaded.fullSize = header->size;
  return loaded;
}

}  // namespace

std::optional<LoadedImage> LoadImageFile(const fs::path& path, const DecodeTarget& target, LoadFailure* failure,
                                         const KeepGoing& keepGoing, LoadOrientation orientation) {
  if (failure) *failure = {};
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
    if (target && IsJpeg(bytes)) loaded = LoadJpeg(bytes, hintName, target, keepGoing, orientation);
    if (target && !loaded) loaded = LoadPngReduced(bytes, hintName, target, keepGoing, orientation);
    if (!loaded) loaded = LoadWithLibrary(bytes, hintName, keepGoing);
    if (file->Changed()) {
      Fail(failure, "the file was cut short while it was read");
      return std::nullopt;
    }
    if (loaded->image.columns() == 0 || loaded->image.rows() == 0) {
      Fail(failure, "no picture in the file");
      return std::nullopt;
    }
    if (loaded->fullSize.width == 0) loaded->fullSize = SizeOf(loaded->image);
    if (orientation == LoadOrientation::Upright) TurnLoadedUpright(*loaded);
    return loaded;
  } catch (const LoadAbandoned& abandoned) {
    if (failure) failure->abandoned = true;
    Fail(failure, abandoned.what());
    return std::nullopt;
  } catch (const std::exception& error) {
    Fail(failure, error.what());
    return std::nullopt;
  }
}

}  // namespace kolvane
