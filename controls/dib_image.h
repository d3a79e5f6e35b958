#pragma once
// DibImage: the off-screen pixel buffer the custom-drawn controls compose into and the pixel
// routines (controls/bitmap_effects.h) address byte by byte. Free of Qt; controls/dib_qimage.h
// wraps one in a QImage, without copying, to paint it.
//
// Layout: rows run from the top (row 0 is the top row) and each row is padded to a multiple of 4
// bytes. A pixel is 3 bytes blue, green, red (24 bits) or 4 bytes blue, green, red, alpha (32 bits;
// alpha 255 is opaque, not premultiplied).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kolvane {

// A rectangle with inclusive edges: a W x H image is covered by (0, 0, W - 1, H - 1).
struct DibRect {
  int left = 0, top = 0, right = 0, bottom = 0;

  bool operator==(const DibRect&) const = default;
};

struct DibSize {
  int width = 0, height = 0;

  bool operator==(const DibSize&) const = default;
};

// A value that owns its pixels; a default-made one is "none" (no pixel memory), which every
// routine refuses. Copying copies the pixels; moving keeps the pixel memory where it is, so a
// QImage wrapped around it stays valid after a move.
class DibImage {
 public:
  DibImage() = default;
  DibImage(const DibImage&) = default;
  DibImage& operator=(const DibImage&) = default;
  // The image moved from becomes none.
  DibImage(DibImage&& other) noexcept;
  DibImage& operator=(DibImage&& other) noexcept;

  // A zeroed image of 24 or 32 bits; none when a side is not positive, the depth is neither, or
  // the pixel memory would be too large to address (more than INT_MAX bytes) or cannot be had.
  static DibImage Create(int width, int height, int bitsPerPixel);

  bool IsNull() const { return pixels_.empty(); }
  explicit operator bool() const { return !IsNull(); }

  int Width() const { return width_; }
  int Height() const { return height_; }
  int BitsPerPixel() const { return bitsPerPixel_; }
  int BytesPerPixel() const { return bitsPerPixel_ / 8; }
  // Bytes from the start of one row to the next: a multiple of 4.
  int Stride() const { return stride_; }
  std::size_t ByteCount() const { return pixels_.size(); }

  std::uint8_t* Bits() { return pixels_.data(); }
  const std::uint8_t* Bits() const { return pixels_.data(); }
  std::uint8_t* Row(int y) { return Bits() + static_cast<std::size_t>(y) * stride_; }
  const std::uint8_t* Row(int y) const { return Bits() + static_cast<std::size_t>(y) * stride_; }
  // The first byte (blue) of pixel (x, y); no bounds check.
  std::uint8_t* Pixel(int x, int y) { return Row(y) + x * BytesPerPixel(); }
  const std::uint8_t* Pixel(int x, int y) const { return Row(y) + x * BytesPerPixel(); }

 private:
  int width_ = 0;
  int height_ = 0;
  int bitsPerPixel_ = 0;
  int stride_ = 0;
  std::vector<std::uint8_t> pixels_;
};

// A zeroed 24-bit image, or none (see DibImage::Create).
DibImage CreateDib24(int width, int height);
// A zeroed 32-bit image (alpha 0, fully transparent), or none.
DibImage CreateDib32(int width, int height);

// (0, 0) for none.
DibSize GetBitmapSize(const DibImage& image);
// (0, 0, width - 1, height - 1); all zero for none.
DibRect GetBitmapRect(const DibImage& image);

}  // namespace kolvane
