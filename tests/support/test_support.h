#pragma once
// Helpers shared by the tests: a temporary folder per test and small image fixtures.

#include <Magick++.h>

#include <filesystem>
#include <string>
#include <vector>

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

void WriteText(const std::filesystem::path& path, const std::string& text);
std::string ReadText(const std::filesystem::path& path);

// Names of the entries directly in a folder, sorted.
std::vector<std::string> FileNamesIn(const std::filesystem::path& folder);

}  // namespace kolvane::test
