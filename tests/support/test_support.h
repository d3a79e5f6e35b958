#pragma once
// Helpers shared by the tests: a temporary folder per test and small image fixtures.

#include <Magick++.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/atomic_file.h"

namespace kolvane::test {

// A fresh folder under the system's temporary folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// An RGB picture of the size with a left-to-right red ramp and a top-to-bottom green ramp, so that
// crops and rotations can be told apart.
Magick::Image MakeGradientImage(unsigned width, unsigned height);

// Writes `image` to `path` in the format its extension names (through the image library).
void WriteImage(Magick::Image image, const std::filesystem::path& path);

// An EXIF block as a JPEG's APP1 marker holds it ("Exif\0\0", little-endian TIFF): the camera's
// make and model (the model stored apart from its entry) and the orientation.
std::string MakeExif(std::uint16_t orientation);

// An EXIF block as a camera writes it, in either byte order, with the APP1 header. Its layout, in
// offsets from the TIFF header: the first directory at 8 (the orientation and the Exif directory's
// offset, then the thumbnail directory's offset at 34); the Exif directory at 38 (the picture's
// size in pixels, as SHORTs or LONGs); the thumbnail's directory at 68 (JPEG compression, the
// thumbnail's offset and length, its next-directory field at 106); the thumbnail's bytes from 110
// to the end. With `location`, the first directory also gives a GPS directory's offset (every
// offset after it lies 12 further on), and the GPS directory (latitude 38° 42' N, longitude
// 9° 8' W) follows the thumbnail's bytes.
struct CameraExif {
  std::uint16_t orientation = 1;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool sizeAsLong = false;
  bool bigEndian = false;
  std::string thumbnail = "\xFF\xD8 a small picture of the stored one \xFF\xD9";
  bool location = false;
};
inline constexpr std::size_t kCameraExifThumbnailNextField = 106;
inline constexpr std::size_t kCameraExifFirstNextField = 34;
std::string MakeCameraExif(const CameraExif& camera);

// `upright` as a camera stores it with orientation 1 to 8: turned or mirrored so that a viewer that
// applies the orientation shows `upright`. The orientation is in the picture's attribute, which a
// TIFF keeps as its own tag, and in a MakeExif block, which a JPEG keeps.
Magick::Image StoredWithOrientation(const Magick::Image& upright, int orientation);

void WriteText(const std::filesystem::path& path, const std::string& text);
std::string ReadText(const std::filesystem::path& path);

// A CMYK profile as printers use it, from a Debian package; empty when it is not installed.
std::string InstalledCmykProfile();

// Names of the entries directly in a folder, sorted.
std::vector<std::string> FileNamesIn(const std::filesystem::path& folder);

// A user id other than the one the tests run as ("nobody").
inline constexpr unsigned kOtherUser = 65534;

// Makes `folder` a folder that everyone may write to, sticky, as the system's temporary folder.
void MakeSharedFolder(const std::filesystem::path& folder);

// A symbolic link at `link` to `target`, owned by `owner` as if that user had made it. False when
// the link cannot be given to that user (the tests do not run as root).
bool PlantLink(const std::filesystem::path& link, const std::filesystem::path& target, unsigned owner);

// What writing `path` returns when the call fails with `error` (ENOSPC: the disk is full).
WriteResult FailedWrite(const std::string& path, int error);

// Notes the names of the files opened in a folder (not its sub-folders) while it lives.
class OpenedFiles {
 public:
  explicit OpenedFiles(const std::filesystem::path& folder);
  ~OpenedFiles();
  OpenedFiles(const OpenedFiles&) = delete;
  OpenedFiles& operator=(const OpenedFiles&) = delete;

  // The names opened since the watch began, sorted, each once.
  std::vector<std::string> Names();

 private:
  int fd_;
  std::vector<std::string> names_;
};

}  // namespace kolvane::test
