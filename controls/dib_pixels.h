#pragma once
// Byte-level helpers shared by the pixel routines (not part of their interface).

#include <cstdint>

#include "controls/dib_image.h"
#include "platform/colour_ref.h"

namespace kolvane {

// Byte offsets inside a pixel.
inline constexpr int kBlue = 0;
inline constexpr int kGreen = 1;
inline constexpr int kRed = 2;
inline constexpr int kAlpha = 3;
inline constexpr int kOpaque = 255;

// An image the routines may read and write: pixel memory of 24 or 32 bits.
inline bool IsDrawable(const DibImage& image) {
  return !image.IsNull() && image.BitsPerPixel() >= 24;
}

// Stores the colour as blue, green, red, and alpha 255 when the pixel has 4 bytes.
inline void StorePixel(std::uint8_t* pixel, int bytesPerPixel, ColorRef colour) {
  pixel[kBlue] = static_cast<std::uint8_t>(BlueOf(colour));
  pixel[kGreen] = static_cast<std::uint8_t>(GreenOf(colour));
  pixel[kRed] = static_cast<std::uint8_t>(RedOf(colour));
  if (bytesPerPixel == 4) pixel[kAlpha] = kOpaque;
}

// True when the pixel's blue, green, red bytes are the colour's.
inline bool PixelEquals(const std::uint8_t* pixel, ColorRef colour) {
  return pixel[kBlue] == BlueOf(colour) && pixel[kGreen] == GreenOf(colour) &&
         pixel[kRed] == RedOf(colour);
}

}  // namespace kolvane
