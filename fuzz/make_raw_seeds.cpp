// Writes the seeds of the RAW reader's fuzz target (fuzz/corpus/raw_load) with the hand-made DNG
// writer the reader's tests use:
//   kolvane-make-raw-seeds fuzz/corpus/raw_load
// The results are committed; run this again only to change them.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/tiny_dng.h"

namespace {

using kolvane::tinydng::Rgb;

Rgb Quadrants(std::uint32_t x, std::uint32_t y) {
  return x < 32 ? (y < 24 ? Rgb{3000, 400, 400} : Rgb{400, 3000, 400}) : (y < 24 ? Rgb{400, 400, 3000} : Rgb{2000, 2000, 2000});
}

void Write(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kolvane-make-raw-seeds FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  const std::string level = kolvane::tinydng::Write(64, 48, Quadrants, 1);
  Write(folder / "bayer-64x48.dng", level);
  Write(folder / "bayer-orientation-6.dng", kolvane::tinydng::Write(64, 48, Quadrants, 6));
  Write(folder / "bayer-cut-in-pixels.dng", level.substr(0, level.size() / 2));
  return 0;
}
