#include "engine/decode/raw_reader.h"

#include <libraw/libraw.h>
#include <magick/resource_.h>
#include <omp.h>

#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/decode/image_library.h"
#include "platform/text.h"

namespace kolvane {

namespace {

constexpr std::array<std::string_view, 9> kRawExtensions = {".cr2", ".cr3", ".nef", ".arw", ".dng",
                                                           ".orf", ".rw2", ".raf", ".pef"};

// LibRaw's own cap on what one file may take; held below the image library's memory limit too.
constexpr unsigned kMaxRawMemoryMegabytes = 2048;
constexpr MagickCore::MagickSizeType kMegabyte = 1024 * 1024;
// LibRaw's flip: bit 2 swaps the sides (a quarter turn).
constexpr int kFlipSwapsSides = 4;
constexpr const char* kCutShort = "the file was cut short";
// What a file cut short is padded with: the most its sensor data can take (16-bit samples, up to
// four a pixel) and room for the tables some formats keep after it.
constexpr std::size_t kMostBytesPerSample = 8;
constexpr std::size_t kPaddingSlack = 1 << 16;

// KeepGoing said stop.
struct Abandoned {};

// The reasons LibRaw gives are its own short texts; a file it does not know is told plainly.
std::string RawErrorText(int code) {
  if (code == LIBRAW_FILE_UNSUPPORTED) return "not a camera RAW file LibRaw can read";
  return std::string("the RAW file could not be read: ") + libraw_strerror(code);
}

bool IsDamage(int code) {
  return code == LIBRAW_DATA_ERROR || code == LIBRAW_IO_ERROR;
}

// A LibRaw object is large (its tables run to hundreds of kilobytes): it lives on the heap. The
// thread-safe build (libraw_r) lets every worker have one.
std::unique_ptr<LibRaw> OpenedRaw(std::string_view bytes, LoadOrientation orientation) {
  auto raw = std::make_unique<LibRaw>(LIBRAW_OPTIONS_NONE);
  // Nothing is printed while the file is opened; the developing notes what LibRaw says.
  raw->set_dataerror_handler(nullptr, nullptr);
  libraw_output_params_t& params = raw->imgdata.params;
  params.use_camera_wb = 1;
  params.output_color = 1;  // sRGB
  params.output_bps = 8;
  params.user_flip = orientation == LoadOrientation::Upright ? -1 : 0;  // -1: the camera's own
  const MagickCore::MagickSizeType memory = MagickCore::GetMagickResourceLimit(MagickCore::MemoryResource) / kMegabyte;
  params.max_raw_memory_mb = static_cast<unsigned>(std::min<MagickCore::MagickSizeType>(kMaxRawMemoryMegabytes, memory));
  // LibRaw only reads the buffer it is given.
  const int opened = raw->open_buffer(const_cast<char*>(bytes.data()), bytes.size());
  if (opened != LIBRAW_SUCCESS) throw std::runtime_error(RawErrorText(opened));
  return raw;
}

int Flip(const LibRaw& raw, LoadOrientation orientation) {
  return orientation == LoadOrientation::Upright ? raw.imgdata.sizes.flip : 0;
}

Size DevelopedSize(const LibRaw& raw, LoadOrientation orientation) {
  const Size stored{raw.imgdata.sizes.width, raw.imgdata.sizes.height};
  return (Flip(raw, orientation) & kFlipSwapsSides) ? Size{stored.height, stored.width} : stored;
}

// LibRaw asks between its stages and along its loops; a non-zero answer cancels the read.
int OnProgress(void* keepGoing, LibRaw_progress, int, int) {
  return (*static_cast<const KeepGoing*>(keepGoing))() ? 0 : 1;
}

// LibRaw tells of data it could not read (the file ends early, or holds corrupt data) and goes on
// with what it has; the first such word is kept as the picture's damage instead of being printed.
void OnDataError(void* damage, const char*, const int offset) {
  auto& noted = *static_cast<std::string*>(damage);
  if (!noted.empty()) return;
  noted = offset < 0 ? kCutShort : "corrupt data near byte " + std::to_string(offset);
}

struct MemImageDeleter {
  void operator()(libraw_processed_image_t* image) const { LibRaw::dcraw_clear_mem(image); }
};

// Develops `bytes` (see DevelopCameraRaw). When the file ends before its sensor data and
// `missing` is given, nullopt with *missing set to the bytes LibRaw would read at most.
std::optional<LoadedImage> Develop(std::string_view bytes, const DecodeTarget& target, const KeepGoing& keepGoing,
                                   LoadOrientation orientation, std::size_t* missing) {
  const std::unique_ptr<LibRaw> raw = OpenedRaw(bytes, orientation);
  LoadedImage loaded;
  raw->set_dataerror_handler(&OnDataError, &loaded.damage);
  // LibRaw's OpenMP loops take as many threads as the image library may use: one while a run's
  // workers read files side by side. The setting holds for this thread's loops only.
  omp_set_num_threads(static_cast<int>(ImageLibraryThreads()));
  loaded.fullSize = DevelopedSize(*raw, orientation);
  const std::optional<Size> wanted = target ? target(loaded.fullSize) : std::nullopt;
  raw->imgdata.params.half_size = wanted && wanted->width > 0 && wanted->height > 0 &&
                                  wanted->width * 2 <= loaded.fullSize.width &&
                                  wanted->height * 2 <= loaded.fullSize.height;
  if (keepGoing) raw->set_progress_handler(&OnProgress, const_cast<KeepGoing*>(&keepGoing));
  int result = raw->unpack();
  if (result == LIBRAW_SUCCESS) result = raw->dcraw_process();
  if (result == LIBRAW_CANCELLED_BY_CALLBACK) throw Abandoned();
  if (result == LIBRAW_IO_ERROR && loaded.damage == kCutShort && missing) {
    const libraw_image_sizes_t& sizes = raw->imgdata.sizes;
    *missing = std::size_t{sizes.raw_width} * sizes.raw_height * kMostBytesPerSample + kPaddingSlack;
    return std::nullopt;
  }
  if (IsDamage(result)) throw std::runtime_error(std::string("the RAW file is damaged: ") + libraw_strerror(result));
  if (result != LIBRAW_SUCCESS) throw std::runtime_error(RawErrorText(result));
  int made = LIBRAW_SUCCESS;
  const std::unique_ptr<libraw_processed_image_t, MemImageDeleter> developed(raw->dcraw_make_mem_image(&made));
  if (!developed || made != LIBRAW_SUCCESS) throw std::runtime_error(RawErrorText(made));
  if (developed->type != LIBRAW_IMAGE_BITMAP || developed->bits != 8 ||
      (developed->colors != 3 && developed->colors != 1)) {
    throw std::runtime_error("the RAW file gave a picture of an unusual layout");
  }
  loaded.image.read(developed->width, developed->height, developed->colors == 3 ? "RGB" : "I", Magick::CharPixel,
                    developed->data);
  loaded.turned = Flip(*raw, orientation) != 0;
  return loaded;
}

}  // namespace

bool IsCameraRawName(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos) return false;
  std::string extension(path.substr(dot));
  LowerCaseInPlace(extension);
  return std::find(kRawExtensions.begin(), kRawExtensions.end(), extension) != kRawExtensions.end();
}

std::optional<Size> CameraRawSize(std::string_view bytes, LoadOrientation orientation) {
  try {
    return DevelopedSize(*OpenedRaw(bytes, orientation), orientation);
  } catch (const std::runtime_error&) {
    return std::nullopt;
  }
}

std::optional<LoadedImage> DevelopCameraRaw(std::string_view bytes, const DecodeTarget& target,
                                            const KeepGoing& keepGoing, LoadOrientation orientation) try {
  std::size_t missing = 0;
  std::optional<LoadedImage> loaded = Develop(bytes, target, keepGoing, orientation, &missing);
  if (loaded || missing == 0) return loaded;
  // LibRaw stops at the end of a file cut short; the picture may be all the user has, so the
  // missing sensor data is read as zeros, as a JPEG's decoder fills what it could not read.
  std::string padded(bytes);
  padded.append(missing, '\0');
  loaded = Develop(padded, target, keepGoing, orientation, nullptr);
  if (loaded) loaded->damage = kCutShort;
  return loaded;
} catch (const Abandoned&) {
  return std::nullopt;
}

}  // namespace kolvane
