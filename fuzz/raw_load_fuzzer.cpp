// Camera RAW files are outside input. Feeds any bytes to the RAW reader as a DNG (LibRaw tells the
// format from the content, whatever the extension): developed whole and at the reduced size a run
// or the preview asks for, then encoded. A file that cannot be read is an ordinary outcome; a
// crash, a sanitizer report or a hang is a fault.

#include <algorithm>
#include <cstdint>
#include <exception>

#include "engine/decode/image_loader.h"
#include "engine/pipeline/jpeg_writer.h"
#include "fuzz/fuzz_input_file.h"

namespace {

using namespace kolvane;

void LoadAndEncode(const std::filesystem::path& path, const DecodeTarget& target) {
  const auto loaded = LoadImageFile(path, target);
  if (!loaded) return;
  try {
    EncodeJpeg(loaded->image, JpegParameters{});
  } catch (const std::exception&) {
    // An encoder error is an outcome, not a fault.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::LimitImageLibrary();
  const auto path = fuzz::WriteScratchFile("input.dng", data, size);
  LoadAndEncode(path, {});
  // A quarter of each side: the half-size read.
  LoadAndEncode(path, [](Size full) { return Size{std::max(1u, full.width / 4), std::max(1u, full.height / 4)}; });
  return 0;
}
