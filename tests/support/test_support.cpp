/*
 * Helpers for tests: temporary folders removed when destroyed, gradient images and hand-built Exif
 * blocks, small file reads and writes, shared folders and planted links, a failed write result,
 * and a watch that lists which files in a folder were opened. Only OpenedFiles keeps state: an
 * inotify descriptor and the names gathered so far.
 */
#include "support/test_support.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace kolvane::test {

namespace fs = std::filesystem;

// Random names are tried until create_directory makes a new folder, at most 100 times; a name
// already taken returns false.
TempDir::TempDir() {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate = fs::temp_directory_path() / ("kolvane-test-" + std::to_string(random()));
    if (fs::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
  std::error_code ec;
  // Owner permissions are restored first, so a folder that a test locked can still be removed; the
  // error code keeps the destructor from throwing.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

Magick::Image MakeGradientImage(unsigned width, unsigned height) {
  Magick::Image image(Magick::Geometry(width, height), Magick::Color("black"));
  image.type(Magick::TrueColorType);
  // The pixels are unshared before being written, because copies of a Magick++ image share its
  // data.
  image.modifyImage();
  Magick::Pixels view(image);
  Magick::PixelPacket* pixels = view.get(0, 0, width, height);
  auto quantum = [](double fraction) { return Magick::Color::scaleDoubleToQuantum(fraction); };
  for (unsigned y = 0; y < height; ++y) {
    for (unsigned x = 0; x < width; ++x) {
      Magick::PixelPacket& p = pixels[static_cast<size_t>(y) * width + x];
      // Red rises from left to right and green from top to bottom; a side of one pixel stays 0
      // instead of dividing by zero.
      p.red = quantum(width > 1 ? double(x) / (width - 1) : 0);
      p.green = quantum(height > 1 ? double(y) / (height - 1) : 0);
      p.blue = quantum(0.25);
      p.opacity = 0;
    }
  }
  view.sync();
  return image;
}

void WriteImage(Magick::Image image, const fs::path& path) {
  image.write(path.string());
}

std::string MakeExif(std::uint16_t orientation) {
  // A six-byte Exif marker, then a little-endian TIFF header whose offsets all count from the II.
  std::string exif("Exif\0\0II*\0", 10);
  auto put16 = [&](std::uint32_t v) { exif += {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)}; };
  auto put32 = [&](std::uint32_t v) { put16(v & 0xFFFF), put16(v >> 16); };
  constexpr std::uint16_t kAscii = 2, kShort = 3;
  const std::string model("Test camera", 12);  // with its terminating NUL
  // The model text follows the directory: 8 header bytes, 2 for the count, 3 entries of 12 and 4
  // for the next offset put it at 50.
  constexpr std::uint32_t kEntries = 3, kModelAt = 8 + 2 + kEntries * 12 + 4;
  put32(8);  // the first directory follows the header
  put16(kEntries);
  // Cam with its NUL fills the four bytes an entry can hold, so no offset is needed.
  put16(0x010F), put16(kAscii), put32(4), exif.append("Cam", 4);  // make, held in the entry
  put16(0x0110), put16(kAscii), put32(static_cast<std::uint32_t>(model.size())), put32(kModelAt);
  put16(0x0112), put16(kShort), put32(1), put16(orientation), put16(0);
  put32(0);  // no further directory
  return exif + model;
}

std::string MakeCameraExif(const CameraExif& camera) {
  std::string exif("Exif\0\0", 6);
  auto put = [&](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
      const int shift = 8 * (camera.bigEndian ? bytes - 1 - i : i);
      exif += static_cast<char>(value >> shift & 0xFF);
    }
  };
  constexpr std::uint16_t kAscii = 2, kShort = 3, kLong = 4, kRational = 5;
  auto entry = [&](std::uint16_t tag, std::uint16_t type, std::uint32_t value, std::uint32_t count = 1) {
    put(tag, 2), put(type, 2), put(count, 4);
    // A short fills the first half of the value field, padded with zeros.
    if (type == kShort) {
      put(value, 2), put(0, 2);
    } else {
      put(value, 4);
    }
  };
  auto text = [&](std::uint16_t tag, char letter) {  // an ASCII value of one letter, held in the entry
    put(tag, 2), put(kAscii, 2), put(2, 4);
    exif += {letter, '\0', '\0', '\0'};
  };
  const std::uint16_t sizeType = camera.sizeAsLong ? kLong : kShort;
  const std::uint32_t firstEntries = camera.location ? 3 : 2;
  // With a location and a 5-byte thumbnail, the Exif directory is at 50 and its 30 bytes put the
  // thumbnail directory at 80. That directory's 42 bytes put the thumbnail at 122, and the GPS
  // directory goes at 128, the next even offset.
  const std::uint32_t exifDirectory = 8 + 2 + 12 * firstEntries + 4;
  const std::uint32_t thumbnailDirectory = exifDirectory + 30;
  const std::uint32_t thumbnailBytes = thumbnailDirectory + 42;
  const std::uint32_t thumbnailSize = static_cast<std::uint32_t>(camera.thumbnail.size());
  const std::uint32_t gpsDirectory = thumbnailBytes + thumbnailSize + thumbnailSize % 2;
  const std::uint32_t gpsEntries = 4;
  // A 54-byte GPS directory comes first, then three 8-byte rationals, 24 bytes, for each
  // coordinate.
  const std::uint32_t latitude = gpsDirectory + 2 + 12 * gpsEntries + 4;
  const std::uint32_t longitude = latitude + 24;
  exif += camera.bigEndian ? "MM" : "II";
  put(42, 2), put(8, 4);
  put(firstEntries, 2), entry(0x0112, kShort, camera.orientation), entry(0x8769, kLong, exifDirectory);
  if (camera.location) entry(0x8825, kLong, gpsDirectory);
  put(thumbnailDirectory, 4);
  put(2, 2), entry(0xA002, sizeType, camera.width), entry(0xA003, sizeType, camera.height), put(0, 4);
  // Compression 6 marks the thumbnail as JPEG; the next two tags give its offset and length.
  put(3, 2), entry(0x0103, kShort, 6), entry(0x0201, kLong, thumbnailBytes), entry(0x0202, kLong, thumbnailSize),
      put(0, 4);
  exif += camera.thumbnail;
  if (!camera.location) return exif;
  exif.append(thumbnailSize % 2, '\0');
  put(gpsEntries, 2), text(0x0001, 'N'), entry(0x0002, kRational, latitude, 3), text(0x0003, 'W'),
      entry(0x0004, kRational, longitude, 3), put(0, 4);
  // Pairs of numerator and denominator: three for the latitude, then three for the longitude.
  for (std::uint32_t value : {38u, 1u, 42u, 1u, 0u, 1u, 9u, 1u, 8u, 1u, 0u, 1u}) put(value, 4);
  return exif;
}

// Applies the inverse of the orientation, so that applying the orientation turns the image
// upright; 5 and 7 each undo themselves, and 6 and 8 undo each other. The orientation is stored
// both as an image attribute and in an Exif profile.
Magick::Image StoredWithOrientation(const Magick::Image& upright, int orientation) {
  Magick::Image stored(upright);
  switch (orientation) {
    case 2: stored.flop(); break;
    case 3: stored.rotate(180); break;
    case 4: stored.flip(); break;
    case 5: stored.transpose(); break;
    case 6: stored.rotate(270); break;  // a viewer turns it a quarter clockwise
    case 7: stored.transverse(); break;
    case 8: stored.rotate(90); break;
    default: break;
  }
  stored.orientation(static_cast<Magick::OrientationType>(orientation));
  const std::string exif = MakeExif(static_cast<std::uint16_t>(orientation));
  stored.profile("EXIF", Magick::Blob(exif.data(), exif.size()));
  return stored;
}

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::vector<std::string> FileNamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  // Sorted, since directory order is unspecified; only names directly in the folder are listed.
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The first Ghostscript CMYK profile found, or an empty string when neither is installed.
std::string InstalledCmykProfile() {
  static constexpr const char* kPaths[] = {"/usr/share/color/icc/ghostscript/default_cmyk.icc",
                                           "/usr/share/color/icc/ghostscript/ps_cmyk.icc"};
  for (const char* path : kPaths) {
    if (fs::exists(path)) return ReadText(path);
  }
  return {};
}

void MakeSharedFolder(const fs::path& folder) {
  // chmod then sets 01777, world-writable and sticky, which the umask could strip at creation.
  fs::create_directories(folder);
  ::chmod(folder.c_str(), 01777);
}

bool PlantLink(const fs::path& link, const fs::path& target, unsigned owner) {
  fs::create_symlink(target, link);
  // lchown changes the link itself, not its target, and usually needs privilege; false means the
  // owner was not set.
  return ::lchown(link.c_str(), owner, owner) == 0;
}

WriteResult FailedWrite(const std::string& path, int error) {
  WriteResult result;
  result.systemError = error;
  result.error = "cannot write \"" + path + "\": " + std::strerror(error);
  return result;
}

// The descriptor is nonblocking so that Names can drain the queue and stop; only opens inside the
// folder are reported.
OpenedFiles::OpenedFiles(const fs::path& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
  if (fd_ < 0 || ::inotify_add_watch(fd_, folder.c_str(), IN_OPEN) < 0)
    throw std::runtime_error("cannot watch " + folder.string());
}

OpenedFiles::~OpenedFiles() { ::close(fd_); }

std::vector<std::string> OpenedFiles::Names() {
  alignas(inotify_event) char buffer[16 * 1024];
  for (;;) {
    const ssize_t length = ::read(fd_, buffer, sizeof buffer);
    // An empty queue makes the nonblocking read fail, which ends the loop.
    if (length <= 0) break;
    for (ssize_t at = 0; at < length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if (event->len > 0 && (event->mask & IN_ISDIR) == 0) names_.emplace_back(event->name);
      // Each record is a header plus len bytes of name.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  // Names gather across calls; sorting and dropping repeats lists each file once.
  std::sort(names_.begin(), names_.end());
  names_.erase(std::unique(names_.begin(), names_.end()), names_.end());
  return names_;
}

}  // namespace kolvane::test
