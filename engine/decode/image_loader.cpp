#include "engine/decode/image_loader.h"

#include <magick/blob.h>
#include <magick/exception.h>
#include <magick/hashmap.h>
#include <magick/list.h>
#include <magick/resource_.h>

#include <algorithm>
#include <atomic>
#include <memory>

#include "engine/decode/heif_reader.h"
#include "engine/decode/image_library.h"
#include "engine/decode/jpeg_reduced_reader.h"
#include "engine/decode/png_reduced_reader.h"
#include "engine/decode/raw_reader.h"
#include "engine/decode/supported_images.h"
#include "engine/decode/upright_turn.h"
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

// What a load says of a file that ends before its chunks or its decoder expect.
constexpr const char* kCutShort = "the file was cut short";
constexpr const char* kCutWhileRead = "the file was cut short while it was read";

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

// The first warning of damaged data among those a read collected (the JPEG decoder's "Premature
// end of JPEG file", "Corrupt JPEG data"), or empty. Other warnings (an unknown tag) say nothing
// of the picture.
std::string DamageReported(const MagickCore::ExceptionInfo& exception) {
  if (exception.severity == MagickCore::CorruptImageWarning) return DescribeLibraryError(exception);
  auto* list = static_cast<MagickCore::LinkedListInfo*>(exception.exceptions);
  if (list == nullptr) return {};
  MagickCore::ResetLinkedListIterator(list);
  while (const auto* each = static_cast<const MagickCore::ExceptionInfo*>(MagickCore::GetNextValueInLinkedList(list))) {
    if (each->severity == MagickCore::CorruptImageWarning) return DescribeLibraryError(*each);
  }
  return {};
}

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
// caller's memory into `image`, with the options already set on it. Returns the damage its
// warnings report (empty when none); other warnings are dropped; an error throws LoadError. A
// decode asks `keepGoing`, when given, as the coder reports its rows, and throws LoadAbandoned when
// told to stop.
std::string DecodeInPlace(Magick::Image& image, std::string_view bytes, bool pingOnly, const KeepGoing& keepGoing = {}) {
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
  // A coder that found damaged data and still made a picture gives what it could read: the
  // picture may be all the user has.
  const bool damagedPicture = exception->severity == MagickCore::CorruptImageError && decoded && !pingOnly &&
                              decoded->columns > 0 && decoded->rows > 0;
  if (exception->severity >= MagickCore::ErrorException && !damagedPicture) {
    if (decoded) MagickCore::DestroyImageList(decoded);
    throw LoadError(DescribeLibraryError(*exception));
  }
  if (!decoded) throw LoadError("no picture in the file");
  // Coders note their warnings on the read or on the picture they made.
  std::string damage = damagedPicture ? DescribeLibraryError(*exception) : DamageReported(*exception);
  if (damage.empty()) damage = DamageReported(decoded->exception);
  image.replaceImage(decoded);
  return damage;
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
  loaded.damage = DecodeInPlace(loaded.image, bytes, false, keepGoing);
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
  loaded.damage = DecodeInPlace(loaded.image, bytes, false, keepGoing);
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

// A HEIF file (HEIC, AVIF), decoded by libheif at its own depth and reduced to the target as it
// is taken into the library's picture.
LoadedImage LoadHeif(std::string_view bytes, const DecodeTarget& target, EmbeddedThumbnails thumbnails,
                     const KeepGoing& keepGoing) {
  LoadedImage loaded;
  HeifDecoded decoded;
  if (DecodeHeif(bytes, target, thumbnails, loaded.image, decoded, keepGoing) == ReducedRead::Abandoned) {
    throw LoadAbandoned();
  }
  loaded.fullSize = decoded.fullSize;
  loaded.fromEmbeddedThumbnail = decoded.fromThumbnail;
  loaded.damage = std::move(decoded.damage);
  return loaded;
}

// An extended WebP's canvas, which its frames are drawn on: the library's ping of an animation
// would already draw them.
std::optional<Size> WebpCanvasSize(std::string_view bytes) {
  constexpr std::size_t kCanvasAt = 24;  // after RIFF's and VP8X's headers and VP8X's flags
  constexpr std::size_t kSideBytes = 3;
  if (bytes.size() < kCanvasAt + 2 * kSideBytes || !bytes.starts_with("RIFF") || bytes.substr(8, 8) != "WEBPVP8X") {
    return std::nullopt;
  }
  const auto side = [&](std::size_t at) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return 1 + (std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16);
  };
  return Size{side(kCanvasAt), side(kCanvasAt + kSideBytes)};
}

// The picture's size as its header declares it, read before anything is decoded (a PNG's from its
// header chunk, the others by the library's ping); nullopt when there is no header to read, and
// the decoder then says why.
std::optional<Size> DeclaredSize(std::string_view bytes, const std::string& hintName) {
  if (const std::optional<Size> size = SizeInHeader(bytes)) return size;
  Magick::Image described;
  PrepareRead(described, hintName, !IsPhotoCd(bytes));
  try {
    DecodeInPlace(described, bytes, true);
  } catch (const LoadError&) {
    return std::nullopt;
  }
  return SizeOf(described);
}

// Within the library's limits, unless it is decoded at a fraction of its size (a JPEG reduced as
// it is read): the limits then hold for the size it is decoded at.
bool DeclaredSizeReadable(Size declared, bool decodedScaled) {
  return decodedScaled || WithinImageLibraryLimits(declared);
}

// A Huffman-coded JPEG spends at least one bit on every 8 x 8 block of its picture (the code of
// the block's first coefficient): a file of fewer bytes was cut short before its picture, or its
// header claims a size its data never had. Decoding it would cost what the claimed size costs
// (a progressive one holds coefficients for every block) for a picture of nothing.
// Arithmetic coding has no such floor.
bool JpegShorterThanItsSize(std::string_view bytes) {
  constexpr std::size_t kBlockSide = 8;
  constexpr std::size_t kBlocksPerByte = 8;
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
  for (std::size_t at = 2; at + 9 <= bytes.size();) {
    if (byte(at) != 0xFF) return false;
    const unsigned marker = byte(at + 1);
    const std::size_t length = std::size_t{byte(at + 2)} << 8 | byte(at + 3);
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      const bool arithmetic = marker >= 0xC9;
      const std::size_t height = std::size_t{byte(at + 5)} << 8 | byte(at + 6);
      const std::size_t width = std::size_t{byte(at + 7)} << 8 | byte(at + 8);
      const std::size_t blocks = ((width + kBlockSide - 1) / kBlockSide) * ((height + kBlockSide - 1) / kBlockSide);
      return !arithmetic && bytes.size() < blocks / kBlocksPerByte;
    }
    if (marker == 0xDA || length < 2) return false;  // the picture's data before any frame header
    at += 2 + length;
  }
  return false;
}

std::string TooLargeReason(Size declared) {
  using MagickCore::GetMagickResourceLimit;
  constexpr MagickCore::MagickSizeType kMegapixel = 1000 * 1000;
  return "the picture is " + std::to_string(declared.width) + " x " + std::to_string(declared.height) +
         " pixels, more than can be read (at most " +
         std::to_string(std::min(GetMagickResourceLimit(MagickCore::WidthResource),
                                 GetMagickResourceLimit(MagickCore::HeightResource))) +
         " pixels a side and " + std::to_string(GetMagickResourceLimit(MagickCore::AreaResource) / kMegapixel) +
         " megapixels)";
}

}  // namespace

std::optional<Size> SizeInHeader(std::string_view bytes) {
  if (const std::optional<PngHeader> png = ReadPngHeader(bytes)) return png->size;
  if (const std::optional<HeifLayout> heif = ReadHeifLayout(bytes)) return heif->size;
  return WebpCanvasSize(bytes);
}

std::optional<LoadedImage> LoadImageFile(const fs::path& path, const DecodeTarget& target, LoadFailure* failure,
                                         const KeepGoing& keepGoing, LoadOrientation orientation,
                                         EmbeddedThumbnails thumbnails) {
  if (failure) *failure = {};
  std::string reason;
  const std::unique_ptr<MappedFile> file = MappedFile::Open(path, kMaxInputFileBytes, reason);
  if (!file) {
    Fail(failure, reason);
    return std::nullopt;
  }
  std::string_view bytes = file->Bytes();
  const std::string hintName = FormatHintName(path);
  // A chunk that claims more than the file holds would have a decoder allocate what it claims.
  std::string damage;
  std::optional<CutPng> cut = MendCutPng(bytes);
  if (cut && !cut->picture) {
    Fail(failure, kCutShort);
    return std::nullopt;
  }
  if (cut) {
    bytes = cut->mended;
    damage = kCutShort;
  }
  try {
    const bool cameraRaw = IsCameraRawName(path.string());
    const std::optional<Size> declared =
        cameraRaw ? CameraRawSize(bytes, orientation) : DeclaredSize(bytes, hintName);
    if (declared && !DeclaredSizeReadable(*declared, target && IsJpeg(bytes))) {
      Fail(failure, TooLargeReason(*declared));
      return std::nullopt;
    }
    if (declared && IsJpeg(bytes) && JpegShorterThanItsSize(bytes)) {
      Fail(failure, std::string(kCutShort) + ": its data ends long before the " + std::to_string(declared->width) +
                        " x " + std::to_string(declared->height) + " pixels it declares");
      return std::nullopt;
    }
    std::optional<LoadedImage> loaded;
    // A reader of our own where one applies; the library's reader for the rest, and where one of
    // ours leaves a file to it.
    if (cameraRaw) {
      if (!(loaded = DevelopCameraRaw(bytes, target, keepGoing, orientation))) throw LoadAbandoned();
    } else if (IsHeif(bytes)) {
      loaded = LoadHeif(bytes, target, thumbnails, keepGoing);
    } else if (target && IsJpeg(bytes)) {
      loaded = LoadJpeg(bytes, hintName, target, keepGoing, orientation);
    } else if (target && !cut) {
      loaded = LoadPngReduced(bytes, hintName, target, keepGoing, orientation);
    }
    if (!loaded) loaded = LoadWithLibrary(bytes, hintName, keepGoing);
    if (file->Changed()) damage = kCutWhileRead;
    if (loaded->image.columns() == 0 || loaded->image.rows() == 0) {
      Fail(failure, damage.empty() ? "no picture in the file" : damage);
      return std::nullopt;
    }
    if (!damage.empty()) loaded->damage = damage;
    if (loaded->fullSize.width == 0) loaded->fullSize = SizeOf(loaded->image);
    // A developed RAW is upright already.
    if (orientation == LoadOrientation::Upright && !loaded->turned) TurnLoadedUpright(*loaded);
    return loaded;
  } catch (const LoadAbandoned& abandoned) {
    if (failure) failure->abandoned = true;
    Fail(failure, abandoned.what());
    return std::nullopt;
  } catch (const std::exception& error) {
    // The end of a file cut short explains a decoder's error better than the decoder does.
    if (file->Changed()) damage = kCutWhileRead;
    Fail(failure, damage.empty() ? error.what() : damage);
    return std::nullopt;
  }
}

}  // namespace kolvane
