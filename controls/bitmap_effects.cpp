// Building images, fills, gradients and frames. The copies are in dib_copy.cpp, rotation in
// dib_rotate.cpp, the colour conversions and palette substitution in dib_colour.cpp.
#include "controls/bitmap_effects.h"

#include <algorithm>
#include <cstring>

#include "controls/dib_pixels.h"

namespace kolvane {

DibImage CombineWithMask(const DibImage& colour, const DibImage& mask) {
  // The mask must be exactly 24-bit, while the colour image only has to pass IsDrawable.
  if (!IsDrawable(colour) || mask.IsNull() || mask.BitsPerPixel() != 24) return {};
  if (colour.Width() != mask.Width() || colour.Height() != mask.Height()) return {};
  DibImage result = CreateDib32(colour.Width(), colour.Height());
  if (result.IsNull()) return {};
  for (int y = 0; y < result.Height(); ++y) {
    for (int x = 0; x < result.Width(); ++x) {
      const std::uint8_t* source = colour.Pixel(x, y);
      std::uint8_t* target = result.Pixel(x, y);
      // Only the blue, green and red bytes are copied, so a 32-bit source's own alpha is dropped
      // and replaced by the mask's blue byte.
      std::memcpy(target, source, 3);
      target[kAlpha] = mask.Pixel(x, y)[kBlue];
    }
  }
  return result;
}

DibImage MakeGreyCopy(const DibImage& image) {
  if (!IsDrawable(image)) return {};
  DibImage result = DibImage::Create(image.Width(), image.Height(), image.BitsPerPixel());
  if (result.IsNull()) return {};
  const bool hasAlpha = image.BitsPerPixel() == 32;
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) {
      const std::uint8_t* source = image.Pixel(x, y);
      std::uint8_t* target = result.Pixel(x, y);
      // The weights sum to 255, so white gives exactly 255 and no mix overflows a byte; pure red
      // 255 gives 76.
      const auto grey = static_cast<std::uint8_t>(
          (76 * source[kRed] + 149 * source[kGreen] + 30 * source[kBlue]) / 255);
      target[kBlue] = target[kGreen] = target[kRed] = grey;
      if (hasAlpha) target[kAlpha] = source[kAlpha];
    }
  }
  return result;
}

namespace {

// The rectangle clipped to the image; empty (left > right or top > bottom) when nothing is left.
DibRect ClipToImage(const DibImage& image, const DibRect& rect) {
  // A rectangle of {-3, 2, 50, 9} on a 40 x 8 image gives {0, 2, 39, 7}.
  return {std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, image.Width() - 1),
          std::min(rect.bottom, image.Height() - 1)};
}

// Writes `colour` (alpha 255 in 32-bit images) to the pixels left..right of row y.
void FillRowSpan(DibImage& image, int y, int left, int right, ColorRef colour) {
  const int bytes = image.BytesPerPixel();
  std::uint8_t* pixel = image.Pixel(left, y);
  // Steps the pointer by the pixel size rather than calling Pixel per column, so a row's pixels
  // are taken as contiguous.
  for (int x = left; x <= right; ++x, pixel += bytes) StorePixel(pixel, bytes, colour);
}

}  // namespace

bool FillDibRect(DibImage& image, ColorRef colour) {
  return FillDibRect(image, GetBitmapRect(image), colour);
}

bool FillDibRect(DibImage& image, const DibRect& rect, ColorRef colour) {
  if (!IsDrawable(image)) return false;
  const DibRect clipped = ClipToImage(image, rect);
  // An empty clip returns true with nothing drawn; only an undrawable image returns false.
  if (clipped.left > clipped.right || clipped.top > clipped.bottom) return true;
  // Only the first row is filled pixel by pixel, and the other rows are byte copies of it, so it
  // must be written before the loop.
  FillRowSpan(image, clipped.top, clipped.left, clipped.right, colour);
  const std::size_t spanBytes =
      static_cast<std::size_t>(clipped.right - clipped.left + 1) * image.BytesPerPixel();
  for (int y = clipped.top + 1; y <= clipped.bottom; ++y)
    std::memcpy(image.Pixel(clipped.left, y), image.Pixel(clipped.left, clipped.top), spanBytes);
  return true;
}

bool GradientFillDib(DibImage& image, const DibRect& rect, ColorRef top, ColorRef bottom) {
  if (!IsDrawable(image)) return false;
  const DibRect clipped = ClipToImage(image, rect);
  if (clipped.left > clipped.right || clipped.top > clipped.bottom) return true;
  // The number of steps is one less than the number of rows, so the last row reaches `bottom`. For
  // example, red from 0 to 100 over 5 rows steps by 25, giving 0, 25, 50, 75 and 100.
  const int steps = clipped.bottom - clipped.top;
  float red = static_cast<float>(RedOf(top));
  float green = static_cast<float>(GreenOf(top));
  float blue = static_cast<float>(BlueOf(top));
  float redStep = 0, greenStep = 0, blueStep = 0;
  // A one-row rectangle has 0 steps; skipping the division avoids dividing by zero and leaves
  // every step at 0.
  if (steps > 0) {
    redStep = static_cast<float>(static_cast<int>(RedOf(bottom)) - static_cast<int>(RedOf(top))) / steps;
    greenStep =
        static_cast<float>(static_cast<int>(GreenOf(bottom)) - static_cast<int>(GreenOf(top))) / steps;
    blueStep =
        static_cast<float>(static_cast<int>(BlueOf(bottom)) - static_cast<int>(BlueOf(top))) / steps;
  }
  for (int y = clipped.top; y <= clipped.bottom; ++y) {
    // Casting to int truncates, so an accumulated 99.99 is stored as 99.
    const ColorRef row = MakeColorRef(static_cast<unsigned>(static_cast<int>(red)),
                                      static_cast<unsigned>(static_cast<int>(green)),
                                      static_cast<unsigned>(static_cast<int>(blue)));
    FillRowSpan(image, y, clipped.left, clipped.right, row);
    red += redStep;
    green += greenStep;
    blue += blueStep;
  }
  return true;
}

bool DrawDibFrame(DibImage& image, const DibRect& rect, ColorRef fill, ColorRef topLeft,
                  ColorRef bottomRight, int thickness) {
  if (!IsDrawable(image)) return false;
  const int d = thickness;
  const auto [l, t, r, b] = rect;
  // The bands are inclusive: with a thickness of 2 and t of 10, the top band covers rows 10 and
  // 11.
  FillDibRect(image, {l, t, r, t + d - 1}, topLeft);
  FillDibRect(image, {l, b - d + 1, r, b}, bottomRight);
  FillDibRect(image, {l, t, l + d - 1, b}, topLeft);
  FillDibRect(image, {r - d + 1, t, r, b}, bottomRight);
  // The inside starts `thickness` pixels in from each edge, so a rectangle of 0..9 with thickness
  // 2 fills 2..7.
  if (fill != kNoFill) FillDibRect(image, {l + d, t + d, r - d, b - d}, fill);
  return true;
}

}  // namespace kolvane
