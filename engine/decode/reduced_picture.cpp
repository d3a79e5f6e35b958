/*
 * Holds a canvas cloned from the library's reading of the file at the reduced size and fills it
 * with rows from a StreamingScale. The constructor makes the canvas, then Begin sets up the scale
 * with Store as its sink, and Push feeds decoded rows that Store writes into the canvas. MoveInto
 * then hands the canvas over. One exception record serves both making the canvas and storing rows.
 */
#include "engine/decode/reduced_picture.h"

namespace kolvane {

namespace {

MagickCore::Image* CanvasOf(const Magick::Image& described, Size size, MagickCore::ExceptionInfo* exception) {
  // A ping's picture keeps no pixels, and nor would a copy of it at another size: the copy is made
  // from a stand-in (sharing the ping's attributes and its empty cache) that is no ping.
  MagickCore::Image* standIn = MagickCore::CloneImage(described.constImage(), 0, 0, MagickCore::MagickTrue, exception);
  if (standIn == nullptr) return nullptr;
  standIn->ping = MagickCore::MagickFalse;
  MagickCore::Image* canvas =
      MagickCore::CloneImage(standIn, size.width, size.height, MagickCore::MagickTrue, exception);
  MagickCore::DestroyImage(standIn);
  if (canvas == nullptr) return nullptr;
  if (MagickCore::SetImageStorageClass(canvas, MagickCore::DirectClass) == MagickCore::MagickFalse) {
    MagickCore::DestroyImage(canvas);
    return nullptr;
  }
  return canvas;
}

}  // namespace

ReducedPicture::ReducedPicture(const Magick::Image& described, Size size)
    : canvas_(nullptr, &MagickCore::DestroyImage),
      exception_(MagickCore::AcquireExceptionInfo(), &MagickCore::DestroyExceptionInfo) {
  // When the library refuses, canvas_ stays null and operator bool is false; every other member
  // dereferences canvas_, so callers must check first.
  canvas_.reset(CanvasOf(described, size, exception_.get()));
}

bool ReducedPicture::Matte() const { return canvas_->matte != MagickCore::MagickFalse; }

void ReducedPicture::Begin(Size from, unsigned colourLanes) {
  colourLanes_ = colourLanes;
  const Size to{static_cast<std::uint32_t>(canvas_->columns), static_cast<std::uint32_t>(canvas_->rows)};
  // The sink captures this, which the deleted copy operations keep valid; reduced rows arrive
  // numbered from 0.
  scale_.emplace(from, to, colourLanes, Matte(),
                 [this](std::uint32_t y, std::span<const Quantum16> row) { return Store(y, row); });
}

bool ReducedPicture::Push(std::span<const Quantum16> row) { return scale_->Push(row); }

bool ReducedPicture::Push(std::span<const std::uint8_t> row) { return scale_->Push(row); }

// After this canvas_ is null, so no member but operator bool may be called again.
void ReducedPicture::MoveInto(Magick::Image& into) { into.replaceImage(canvas_.release()); }

bool ReducedPicture::Store(std::uint32_t y, std::span<const Quantum16> row) {
  MagickCore::PixelPacket* q = MagickCore::QueueAuthenticPixels(canvas_.get(), 0, y, canvas_->columns, 1,
                                                                exception_.get());
  if (q == nullptr) return false;
  const bool matte = Matte();
  // For example, grey with a matte gives 2 lanes per pixel, read as grey then opacity; grey is
  // copied to all three channels.
  const unsigned lanes = colourLanes_ + (matte ? 1 : 0);
  const Quantum16* p = row.data();
  for (std::size_t x = 0; x < canvas_->columns; ++x, ++q, p += lanes) {
    q->red = p[0];
    q->green = colourLanes_ == 3 ? p[1] : p[0];
    q->blue = colourLanes_ == 3 ? p[2] : p[0];
    // Without a matte the opacity is 0, which is opaque.
    q->opacity = matte ? p[colourLanes_] : 0;
  }
  return MagickCore::SyncAuthenticPixels(canvas_.get(), exception_.get()) != MagickCore::MagickFalse;
}

}  // namespace kolvane
