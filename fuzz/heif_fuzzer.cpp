// HEIC and AVIF files are outside input, decoded by libheif directly. Feeds any bytes through what
// the engine does with one: the memory estimate read from its boxes, the loader at full size,
// reduced as a run asks, and reduced for a preview that may take the file's own thumbnail picture.
// A file that cannot be read is an ordinary outcome; a crash, a sanitizer report or a hang is a
// fault.

#include <algorithm>
#include <cstdint>
#include <exception>

#include "engine/decode/image_loader.h"
#include "engine/run/decode_estimate.h"
#include "fuzz/fuzz_input_file.h"

namespace {

using namespace kolvane;

ResizeGroup FitInto(int width, int height) {
  ResizeGroup resize;
  resize.EnableResize = resize.EnableWidth = resize.EnableHeight = true;
  resize.Width = width;
  resize.Height = height;
  return resize;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::LimitImageLibrary();
  // As a phone's file: the extension says HEIC, the content decides.
  const auto path = fuzz::WriteScratchFile("input.heic", data, size);
  (void)EstimateConversionBytes(path.string(), FitInto(40, 30));
  try {
    (void)LoadImageFile(path);
    (void)LoadImageFile(path, [](Size full) {
      return Size{std::max(1u, full.width / 3), std::max(1u, full.height / 2)};
    });
    (void)LoadImageFile(path, [](Size) { return Size{8, 6}; }, nullptr, {}, LoadOrientation::Upright,
                        EmbeddedThumbnails::UsedWhenLargeEnough);
  } catch (const std::exception&) {
    // No memory for a picture: a reported failure of this file, not a fault.
  }
  return 0;
}
