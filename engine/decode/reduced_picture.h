#pragma once
// What the readers that reduce while they decode (PNG, JPEG) have in common: the picture they fill,
// which carries the library's reading of the file's attributes at the reduced size and takes the
// decoded rows through the streaming scale, and how a reduced read can end.

#include <Magick++.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>

#include "engine/decode/geometry.h"
#include "engine/decode/streaming_scale.h"

namespace kolvane {

// Asked between batches of rows while a file is decoded: false stops the decode there, because its
// result is no longer wanted. Must be cheap and safe to call often.
using KeepGoing = std::function<bool()>;

enum class ReducedRead {
  Decoded,        // the reduced picture is there
  LeftToLibrary,  // anything unusual: the library's own reader decides what the file gives
  Abandoned,      // KeepGoing said stop
};

class ReducedPicture {
 public:
  // The picture of `described` (the library's reading of the file, a header or a stand-in) at
  // `size`, as the library's scale would make it: with the same attributes, every pixel direct.
  // Empty when the library refuses a picture of that size.
  ReducedPicture(const Magick::Image& described, Size size);
  ReducedPicture(const ReducedPicture&) = delete;
  ReducedPicture& operator=(const ReducedPicture&) = delete;

  explicit operator bool() const { return canvas_ != nullptr; }
  MagickCore::Image& Canvas() { return *canvas_; }
  bool Matte() const;

  // Takes rows of `from` pixels of `colourLanes` samples (1 grey, 3 red, green, blue) followed,
  // when Matte(), by the library's opacity.
  void Begin(Size from, unsigned colourLanes);
  // The next decoded row. False when the library could not store a reduced row, or the row has
  // the wrong length.
  bool Push(std::span<const Quantum16> row);
  // The same from 8-bit samples, with the alpha (255 opaque) in place of the opacity: see
  // StreamingScale::Push.
  bool Push(std::span<const std::uint8_t> row);
  // Every reduced row is stored.
  bool Finished() const { return scale_ && scale_->Finished(); }
  // Hands the finished picture to `into`, whose read options stay.
  void MoveInto(Magick::Image& into);

 private:
  bool Store(std::uint32_t y, std::span<const Quantum16> row);

  using CanvasHolder = std::unique_ptr<MagickCore::Image, decltype(&MagickCore::DestroyImage)>;
  using ExceptionHolder = std::unique_ptr<MagickCore::ExceptionInfo, decltype(&MagickCore::DestroyExceptionInfo)>;
  CanvasHolder canvas_;
  ExceptionHolder exception_;
  unsigned colourLanes_ = 0;
  std::optional<StreamingScale> scale_;
};

}  // namespace kolvane
