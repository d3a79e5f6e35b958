#include "support/test_support.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace kolvane::test {

namespace fs = std::filesystem;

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
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

Magick::Image MakeGradientImage(unsigned width, unsigned height) {
  Magick::Image image(Magick::Geometry(width, height), Magick::Color("black"));
  image.type(Magick::TrueColorType);
  image.modifyImage();
  Magick::Pixels view(image);
  Magick::PixelPacket* pixels = view.get(0, 0, width, height);
  auto quantum = [](double fraction) { return Magick::Color::scaleDoubleToQuantum(fraction); };
  for (unsigned y = 0; y < height; ++y) {
    for (unsigned x = 0; x < width; ++x) {
      Magick::PixelPacket& p = pixels[static_cast<size_t>(y) * width + x];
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

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::vector<std::string> FileNamesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace kolvane::test
