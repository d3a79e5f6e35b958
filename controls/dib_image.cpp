/*
 * Creates DibImages, moves them and reports their size and rectangle. Create computes a row stride
 * padded to 4 bytes, refuses sizes that QImage cannot address, and allocates zeroed memory. The
 * move operations hand over the pixel vector and leave the source as none. The free helpers answer
 * zero for none.
 */
#include "controls/dib_image.h"

#include <climits>
#include <new>
#include <utility>

namespace kolvane {

DibImage::DibImage(DibImage&& other) noexcept
    : width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)),
      bitsPerPixel_(std::exchange(other.bitsPerPixel_, 0)),
      stride_(std::exchange(other.stride_, 0)),
      pixels_(std::move(other.pixels_)) {
  // A moved-from vector is only guaranteed to be valid, not empty; clearing it makes IsNull true
  // for other.
  other.pixels_.clear();
}

DibImage& DibImage::operator=(DibImage&& other) noexcept {
  if (this != &other) {
    width_ = std::exchange(other.width_, 0);
    height_ = std::exchange(other.height_, 0);
    bitsPerPixel_ = std::exchange(other.bitsPerPixel_, 0);
    stride_ = std::exchange(other.stride_, 0);
    pixels_ = std::move(other.pixels_);
    other.pixels_.clear();
  }
  return *this;
}

DibImage DibImage::Create(int width, int height, int bitsPerPixel) {
  if (width <= 0 || height <= 0 || (bitsPerPixel != 24 && bitsPerPixel != 32)) return {};
  // Row bytes are rounded up to a multiple of 4: width 5 at 24 bits gives 15 bytes, so the stride
  // is 16.
  const long long stride = (static_cast<long long>(width) * (bitsPerPixel / 8) + 3) / 4 * 4;
  // QImage addresses rows with int offsets; stay within them.
  if (stride > INT_MAX || stride * height > INT_MAX) return {};
  DibImage image;
  try {
    image.pixels_.assign(static_cast<std::size_t>(stride * height), 0);
  } catch (const std::bad_alloc&) {
    return {};
  }
  // The fields are set only after the allocation succeeds, so every failure path returns none.
  image.width_ = width;
  image.height_ = height;
  image.bitsPerPixel_ = bitsPerPixel;
  image.stride_ = static_cast<int>(stride);
  return image;
}

DibImage CreateDib24(int width, int height) { return DibImage::Create(width, height, 24); }

DibImage CreateDib32(int width, int height) { return DibImage::Create(width, height, 32); }

DibSize GetBitmapSize(const DibImage& image) {
  if (image.IsNull()) return {};
  return {image.Width(), image.Height()};
}

DibRect GetBitmapRect(const DibImage& image) {
  if (image.IsNull()) return {};
  return {0, 0, image.Width() - 1, image.Height() - 1};
}

}  // namespace kolvane
