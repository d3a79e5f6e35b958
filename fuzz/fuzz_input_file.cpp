/*
 * Prepares one fuzzing process: it starts the image library once, on one thread, with small width,
 * height and area limits. It also creates a private scratch folder with mkdtemp on first use and
 * removes it at exit. Every input is written into that folder as a file so that readers taking
 * paths can open it.
 */
#include "fuzz/fuzz_input_file.h"

#include <Magick++.h>
#include <magick/resource_.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "engine/decode/image_library.h"

namespace kolvane::fuzz {

namespace {
// Small pictures keep an input fast.
constexpr MagickCore::MagickSizeType kFuzzMaxSide = 4096;
// The area limit is 16,777,216 pixels, so the largest accepted square is 4096 by 4096.
constexpr MagickCore::MagickSizeType kFuzzMaxArea = 4096 * 4096;

// An empty path means the folder has not been created yet.
std::filesystem::path& Folder() {
  static std::filesystem::path folder;
  return folder;
}

void RemoveFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(Folder(), ignored);
}
}  // namespace

void InitializeImageLibraryForFuzzing() {
  // The static initialiser runs the lambda once per process; later calls only read the flag.
  static const bool done = [] {
    InitializeImageLibrary();
    SetImageLibraryThreads(1);
    MagickCore::SetMagickResourceLimit(MagickCore::WidthResource, kFuzzMaxSide);
    MagickCore::SetMagickResourceLimit(MagickCore::HeightResource, kFuzzMaxSide);
    MagickCore::SetMagickResourceLimit(MagickCore::AreaResource, kFuzzMaxArea);
    return true;
  }();
  (void)done;
}

const std::filesystem::path& ScratchFolder() {
  if (Folder().empty()) {
    // mkdtemp replaces XXXXXX in place, so the pattern holds the created folder's path afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "kolvane-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create " + pattern);
    Folder() = pattern;
    // Registered only when the folder is first made, so the removal is registered once.
    std::atexit(RemoveFolder);
  }
  return Folder();
}

std::filesystem::path WriteScratchFile(std::string_view name, const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path path = ScratchFolder() / std::string(name);
  // Truncation lets each input overwrite the previous one under the same name.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  // The stream is closed before the check, so a failed final flush also shows as an error.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
  return path;
}

}  // namespace kolvane::fuzz
