// Image files are outside input. Feeds any bytes through what a conversion does with a file: the
// engine's loader (also decoding reduced, as a run or the preview asks it to), the transform
// pipeline under a few settings, and the JPEG encoder. A file that
// cannot be read, or an error of the image library or of the encoder, is an ordinary outcome;
// a crash, a sanitizer report or a hang is a fault.

#include <Magick++.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>

#include "engine/decode/image_loader.h"
#include "engine/pipeline/jpeg_writer.h"
#include "engine/pipeline/transform_pipeline.h"
#include "fuzz/fuzz_input_file.h"

namespace {

using namespace kolvane;

struct Combination {
  ConversionSettings settings;
  JpegParameters jpeg;
};

std::array<Combination, 3> Combinations() {
  std::array<Combination, 3> all{};
  // Width only, 3-D border, quarter turn, colours shifted, a coloured background.
  ConversionSettings& a = all[0].settings;
  a.Resize.EnableResize = true;
  a.Resize.EnableWidth = true;
  a.Resize.Width = 48;
  a.Resize.EnableHeight = false;
  a.Border = {true, 3, MakeColorRef(200, 30, 10), true};
  a.Rotate = Rotate90;
  a.Image = {150, 40, 120};
  a.Background = MakeColorRef(0, 128, 255);
  // Crop to fit at the centre, sharpened, flat border, best quality with smoothing, the metadata
  // without its location (the edits of EXIF, XMP and IPTC read what the input brought).
  ConversionSettings& b = all[1].settings;
  b.Resize.EnableResize = true;
  b.Resize.EnableWidth = true;
  b.Resize.EnableHeight = true;
  b.Resize.Width = 40;
  b.Resize.Height = 24;
  b.Resize.DoNothing = false;
  b.Resize.DoCrop = true;
  b.Resize.CropAnchor = AnchorCenter;
  b.Resize.Sharpen = true;
  b.Border = {true, 2, MakeColorRef(0, 0, 255), false};
  all[1].jpeg = {100, 50, true, 0, MetadataNoLocation};
  // Stretched to a thin strip, turned the other way, lowest quality without optimised tables, no
  // metadata but the colour profile.
  ConversionSettings& c = all[2].settings;
  c.Resize.EnableResize = true;
  c.Resize.EnableWidth = true;
  c.Resize.EnableHeight = true;
  c.Resize.Width = 5;
  c.Resize.Height = 70;
  c.Resize.DoNothing = false;
  c.Resize.DoStretch = true;
  c.Rotate = Rotate270;
  all[2].jpeg = {0, 0, false, 0, MetadataNone};
  return all;
}

// A picture decoded straight to a third of its width and half its height (a PNG row by row, a
// JPEG at a smaller scale), then encoded.
void LoadAndEncodeReduced(const std::filesystem::path& path) {
  const auto reduced = LoadImageFile(path, [](Size full) {
    return Size{std::max(1u, full.width / 3), std::max(1u, full.height / 2)};
  });
  if (!reduced) return;
  try {
    EncodeJpeg(reduced->image, JpegParameters{});
  } catch (const std::exception&) {
    // As below: an encoder error is an outcome, not a fault.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::LimitImageLibrary();
  static const std::array<Combination, 3> combinations = Combinations();
  // No extension: the loader must tell the format from the content alone.
  const auto path = fuzz::WriteScratchFile("input", data, size);

  LoadAndEncodeReduced(path);

  TransformPipeline pipeline;
  pipeline.SetPreviewEnabled(false);
  try {
    if (!pipeline.LoadCurrentImage(path, ConversionSettings{})) return 0;
  } catch (const std::exception&) {
    return 0;
  }
  for (const Combination& combination : combinations) {
    try {
      pipeline.RunPipeline(FromResize, combination.settings);
      if (pipeline.FinalImage()) EncodeJpeg(*pipeline.FinalImage(), combination.jpeg);
    } catch (const std::exception&) {
      // An image library or encoder error is a reported failure of this file, not a fault.
    }
  }
  return 0;
}
