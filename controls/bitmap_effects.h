#pragma once
// The pixel routines the custom-drawn controls share: fills, gradients, 3-D frames, the four
// rectangle copies, grey copies, alpha from a mask, rotation and colour conversion between RGB and
// hue-lightness-saturation in 16-bit fixed point. Free functions without state, free of Qt; all
// arithmetic is integer (divisions by 255 truncate), so results are exact and repeatable.
//
// Every routine fails (returns none or false, drawing nothing) when an image is none or its depth
// is not one the routine takes. Rectangles are inclusive (DibRect). Colours are ColorRef: red in
// the lowest byte; they are written into pixels as blue, green, red (and alpha 255 in 32-bit
// images), and a transparent key is compared with a pixel's blue, green, red bytes.

#include <cstdint>
#include <span>

#include "controls/dib_image.h"
#include "platform/colour_ref.h"

namespace kolvane {

// DrawDibFrame's fill argument for "frame only, inside left as it is".
inline constexpr ColorRef kNoFill = 0xFFFFFFFFu;

// --- Building images --------------------------------------------------------------------------

// A 32-bit image of the colour image's size (24 or 32 bits; its own alpha is dropped) whose alpha
// is the blue byte of the 24-bit mask's pixel. None when the sizes differ or a depth is wrong.
DibImage CombineWithMask(const DibImage& colour, const DibImage& mask);

// Grey (76 R + 149 G + 30 B) / 255 in all three colour bytes. A 24-bit source gives a 24-bit copy;
// a 32-bit one a 32-bit copy with the alpha kept.
DibImage MakeGreyCopy(const DibImage& image);

// --- Drawing ----------------------------------------------------------------------------------

// Fills the whole image (alpha 255 in 32-bit images).
bool FillDibRect(DibImage& image, ColorRef colour);
// Fills the rectangle clipped to the image: a negative left or top becomes 0, a right or bottom
// past the last column or row becomes the last one.
bool FillDibRect(DibImage& image, const DibRect& rect, ColorRef colour);

// Vertical gradient over the clipped rectangle: the top row in `top`, each following row one step
// (channel difference / (rows - 1), single precision, accumulated) further, truncated when stored.
// A one-row rectangle gets `top`.
bool GradientFillDib(DibImage& image, const DibRect& rect, ColorRef top, ColorRef bottom);

// Four bands of `thickness`, each a FillDibRect in this order: top and left in `topLeft`, bottom
// and right in `bottomRight` (top, bottom, left, right, so the top-right corner is bottomRight's
// and the bottom-left corner topLeft's), then the inside in `fill` unless it is kNoFill.
// Raised: light top-left, dark bottom-right; sunken: the other way round.
bool DrawDibFrame(DibImage& image, const DibRect& rect, ColorRef fill, ColorRef topLeft,
                  ColorRef bottomRight, int thickness);

// --- Copies -----------------------------------------------------------------------------------
// Source rectangle `from` of `source` goes to (x, y) of `destination`, clipped to both images
// (a negative corner moves the other side's corner by the same amount). False, nothing drawn, when
// nothing is left after clipping.
//
// Per depth (S source byte, D destination byte, a source alpha, P opacity, q = P * a / 255):
//   BlitDib:           24->24 copy; 32->24 D = (D (255 - a) + S a) / 255;
//                      24->32 colour copied, alpha 255; 32->32 all four bytes copied.
//   TransparentBlitDib: 24->24 only; pixels equal to the key are skipped.
//   AlphaBlitDib:      D = (S P + D (255 - P)) / 255 from a 24-bit source, with q in place of P from
//                      a 32-bit one; a 32-bit destination keeps its alpha, except 32->32 where it
//                      becomes (Dalpha (255 - q) + a q) / 255.
//   KeyedAlphaBlitDib: AlphaBlitDib, skipping key pixels when the source is 24-bit.
bool BlitDib(DibImage& destination, int x, int y, const DibImage& source, const DibRect& from);
bool TransparentBlitDib(DibImage& destination, int x, int y, const DibImage& source,
                        const DibRect& from, ColorRef key);
bool AlphaBlitDib(DibImage& destination, int x, int y, const DibImage& source, const DibRect& from,
                  int opacity);
bool KeyedAlphaBlitDib(DibImage& destination, int x, int y, const DibImage& source,
                       const DibRect& from, int opacity, ColorRef key);

// --- Rotation ---------------------------------------------------------------------------------

// A 32-bit image of the source turned by `radians` (clockwise on screen for positive angles, as
// rows run downwards), drawn 4 x 4 supersampled and averaged; outside the source is transparent.
DibImage RotateDib(const DibImage& source, float radians);

// --- Colour -----------------------------------------------------------------------------------

// Hue, lightness and saturation on a scale of 65535 (RGB channels: 255). Hue is modulo 65536;
// greys get the hue 43690.
struct Hls {
  std::uint16_t hue = 0, lightness = 0, saturation = 0;

  bool operator==(const Hls&) const = default;
};
inline constexpr std::uint16_t kGreyHue = 43690;

Hls RgbToHls(ColorRef colour);
ColorRef HlsToRgb(std::uint16_t hue, std::uint16_t lightness, std::uint16_t saturation);
// Lightness moved by `amount` tenths of a percent of full lightness (+80: 8 % lighter), clamped;
// saturation is capped at 32767.
ColorRef AdjustLightness(int amount, ColorRef colour);

// --- Palette substitution for resource bitmaps --------------------------------------------------

// How a resource bitmap's palette is changed before it is converted (controls/resource_bitmap.h).
enum ResourceColourMode {
  ResourceColoursAsStored = 0,
  ResourceColoursSystem3D = 1,    // black, grey, silver, white become the current 3-D colours
  ResourceColoursTintGreys = 2,   // greys take the hue and saturation of the button highlight
};

// The system colours the substitutions use.
struct ThreeDColours {
  ColorRef buttonText = 0;       // replaces black 0x000000
  ColorRef buttonShadow = 0;     // replaces grey 0x808080
  ColorRef buttonFace = 0;       // replaces silver 0xC0C0C0
  ColorRef buttonHighlight = 0;  // replaces white 0xFFFFFF; its hue tints greys in mode 2
};

// Changes palette entries in place; `entries` holds 4 bytes per entry: blue, green, red, reserved.
// Mode 1 replaces an entry whose four bytes equal a standard colour with reserved byte 0 (the first
// match of text, shadow, face, highlight wins) by the system colour, reserved byte 0. Mode 2 turns
// each grey entry v into HlsToRgb(highlight hue, v * 257, highlight saturation). Mode 0 does nothing.
void SubstitutePalette(std::span<std::uint8_t> entries, ResourceColourMode mode,
                       const ThreeDColours& colours);

}  // namespace kolvane
