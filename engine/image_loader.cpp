#include "engine/image_loader.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/supported_images.h"

namespace kolvane {

namespace {

namespace fs = std::filesystem;

// A Photo CD keeps its resolutions as "frames"; the first would be a thumbnail.
constexpr std::size_t kPhotoCdMagicOffset = 2048;
constexpr std::string_view kPhotoCdMagic = "PCD_IPI";

struct FileBytes {
  std::unique_ptr<char[]> data;
  std::size_t size = 0;
};

bool Fail(LoadFailure* failure, std::string reason) {
  if (failure) failure->reason = std::move(reason);
  return false;
}

bool ReadAll(int fd, std::size_t expected, FileBytes& bytes) {
  // One byte more than the file holds, so that the read that finds its end needs no larger buffer.
  std::size_t capacity = expected > 0 ? expected + 1 : 64 * 1024;
  bytes.data.reset(new char[capacity]);
  bytes.size = 0;
  for (;;) {
    if (bytes.size == capacity) {
      // The file grew while being read; keep going.
      std::unique_ptr<char[]> larger(new char[capacity * 2]);
      std::memcpy(larger.get(), bytes.data.get(), bytes.size);
      bytes.data = std::move(larger);
      capacity *= 2;
    }
    const ssize_t n = ::read(fd, bytes.data.get() + bytes.size, capacity - bytes.size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return true;
    bytes.size += static_cast<std::size_t>(n);
  }
}

// Opens without following the name's special characters and without blocking on a FIFO or device.
bool ReadRegularFile(const fs::path& path, FileBytes& bytes, LoadFailure* failure) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return Fail(failure, std::string("cannot open: ") + std::strerror(errno));
  struct stat info{};
  bool ok = ::fstat(fd, &info) == 0;
  if (ok && !S_ISREG(info.st_mode)) {
    ::close(fd);
    return Fail(failure, "not a regular file");
  }
  ok = ok && ReadAll(fd, static_cast<std::size_t>(info.st_size), bytes);
  const int readErrno = errno;
  ::close(fd);
  if (!ok) return Fail(failure, std::string("cannot read: ") + std::strerror(readErrno));
  if (bytes.size == 0) return Fail(failure, "empty file");
  return true;
}

bool IsPhotoCd(const FileBytes& bytes) {
  return bytes.size >= kPhotoCdMagicOffset + kPhotoCdMagic.size() &&
         std::string_view(bytes.data.get() + kPhotoCdMagicOffset, kPhotoCdMagic.size()) == kPhotoCdMagic;
}

bool IsJpeg(const FileBytes& bytes) {
  return bytes.size >= 3 && static_cast<unsigned char>(bytes.data[0]) == 0xFF &&
         static_cast<unsigned char>(bytes.data[1]) == 0xD8 && static_cast<unsigned char>(bytes.data[2]) == 0xFF;
}

// Formats without a signature (TGA) are known only by their extension. The library gets a made-up
// name with the file's extension when it is one of ours, so nothing in the real name (":", "[0]",
// "%d", "*") is interpreted and no other coder is picked by name; a signature in the content still
// decides over the extension.
std::string FormatHintName(const fs::path& path) {
  const std::string extension = path.extension().string();
  return IsSupportedImage(extension) ? "input" + extension : "input";
}

Magick::Blob TakeBlob(FileBytes& bytes) {
  Magick::Blob blob;
  blob.updateNoCopy(bytes.data.release(), bytes.size, Magick::Blob::NewAllocator);
  return blob;
}

void PrepareRead(Magick::Image& image, const std::string& hintName, bool firstFrameOnly) {
  image.quiet(true);  // warnings never fail a load
  image.fileName(hintName);
  if (firstFrameOnly) {
    image.subImage(0);
    image.subRange(1);
  }
}

// Asks the JPEG decoder for the smallest scale that still covers what the pipeline scales to.
void ApplyDecodeHint(Magick::Image& image, const Magick::Blob& blob, const std::string& hintName,
                     const DecodeTarget& target, Size& fullSize) {
  Magick::Image header;
  PrepareRead(header, hintName, true);
  header.ping(blob);
  fullSize = {static_cast<std::uint32_t>(header.columns()), static_cast<std::uint32_t>(header.rows())};
  if (const std::optional<Size> wanted = target(fullSize)) {
    if (wanted->width > 0 && wanted->height > 0 && wanted->width < fullSize.width &&
        wanted->height < fullSize.height) {
      image.defineValue("jpeg", "size", std::to_string(wanted->width) + "x" + std::to_string(wanted->height));
    }
  }
}

}  // namespace

std::optional<LoadedImage> LoadImageFile(const fs::path& path, const DecodeTarget& target, LoadFailure* failure) {
  FileBytes bytes;
  if (!ReadRegularFile(path, bytes, failure)) return std::nullopt;
  const bool photoCd = IsPhotoCd(bytes);
  const bool jpeg = IsJpeg(bytes);
  const std::string hintName = FormatHintName(path);
  const Magick::Blob blob = TakeBlob(bytes);
  try {
    LoadedImage loaded;
    PrepareRead(loaded.image, hintName, !photoCd);
    if (jpeg && target) ApplyDecodeHint(loaded.image, blob, hintName, target, loaded.fullSize);
    loaded.image.read(blob);
    if (loaded.image.columns() == 0 || loaded.image.rows() == 0) {
      Fail(failure, "no picture in the file");
      return std::nullopt;
    }
    if (loaded.fullSize.width == 0) {
      loaded.fullSize = {static_cast<std::uint32_t>(loaded.image.columns()),
                         static_cast<std::uint32_t>(loaded.image.rows())};
    }
    return loaded;
  } catch (const std::exception& error) {
    Fail(failure, error.what());
    return std::nullopt;
  }
}

}  // namespace kolvane
