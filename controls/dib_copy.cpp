// The four rectangle copies of bitmap_effects.h: shared clipping, then a per-pixel rule chosen by
// the depths of source and destination.
#include <algorithm>
#include <cstring>
#include <optional>

#include "controls/bitmap_effects.h"
#include "controls/dib_pixels.h"

namespace kolvane {
namespace {

// Where the clipped copy runs: `width` x `height` pixels from (sourceX, sourceY) of the source to
// (x, y) of the destination.
struct CopyArea {
  int x, y, sourceX, sourceY, width, height;
};

// Clips one axis. `position` is the destination coordinate, [first, last] the source span.
// 64-bit, so that extreme arguments cannot overflow into a false overlap.
bool ClipAxis(long long& position, long long& first, long long& last, int sourceSize,
              int destinationSize) {
  // A span that ends before 0 or starts past the destination is rejected at once; the final first
  // <= last test catches the remaining cases.
  if (position + (last - first) + 1 < 0 || position >= destinationSize) return false;
  // When the source span starts left of the source, the destination moves right by the same
  // amount, so source pixel 0 still lands where it would have.
  if (first < 0) {
    position -= first;
    first = 0;
  }
  last = std::min<long long>(last, sourceSize - 1);
  if (position < 0) {
    first -= position;
    position = 0;
  }
  // Worked case: position -3, source span 0..9, sizes 10 and 5. First becomes 3 and position 0;
  // excess is 0 + 6 - 4 = 2, so last becomes 7 and five pixels are copied.
  const long long excess = position + (last - first) - (destinationSize - 1);
  if (excess > 0) last -= excess;
  // An inverted or emptied span means there is nothing to copy, and the whole copy returns false.
  return first <= last;
}

std::optional<CopyArea> PlanCopy(const DibImage& destination, int x, int y, const DibImage& source,
                                 const DibRect& from) {
  long long destinationX = x, destinationY = y;
  long long left = from.left, right = from.right, top = from.top, bottom = from.bottom;
  // Each axis is clipped on its own. DibRect edges are inclusive, hence the + 1 in the width and
  // height.
  if (!ClipAxis(destinationX, left, right, source.Width(), destination.Width())) return {};
  if (!ClipAxis(destinationY, top, bottom, source.Height(), destination.Height())) return {};
  return CopyArea{static_cast<int>(destinationX), static_cast<int>(destinationY),
                  static_cast<int>(left),         static_cast<int>(top),
                  static_cast<int>(right - left + 1), static_cast<int>(bottom - top + 1)};
}

// Calls combine(destinationPixel, sourcePixel) for every pixel of the area.
template <class Combine>
void ForEachPixel(DibImage& destination, const DibImage& source, const CopyArea& area,
                  Combine combine) {
  // Pointers step by each image's own pixel size, so a 24-bit source can feed a 32-bit destination
  // and the other way round.
  const int destinationBytes = destination.BytesPerPixel();
  const int sourceBytes = source.BytesPerPixel();
  for (int j = 0; j < area.height; ++j) {
    std::uint8_t* target = destination.Pixel(area.x, area.y + j);
    const std::uint8_t* pixel = source.Pixel(area.sourceX, area.sourceY + j);
    for (int i = 0; i < area.width; ++i, target += destinationBytes, pixel += sourceBytes)
      combine(target, pixel);
  }
}

// Rows of equal depth are copied whole (memmove: source and destination may be one image).
void CopyRows(DibImage& destination, const DibImage& source, const CopyArea& area) {
  // The row length is counted in source bytes, which equal destination bytes at the same depth;
  // alpha bytes travel with the colour.
  const std::size_t bytes = static_cast<std::size_t>(area.width) * source.BytesPerPixel();
  for (int j = 0; j < area.height; ++j)
    std::memmove(destination.Pixel(area.x, area.y + j),
                 source.Pixel(area.sourceX, area.sourceY + j), bytes);
}

// (s * weight + d * (255 - weight)) / 255, truncating.
inline std::uint8_t Mix(int s, int d, int weight) {
  // Weight 255 gives the source and weight 0 the destination: s = 200, d = 100 and weight 128 give
  // 38300 / 255 = 150.
  return static_cast<std::uint8_t>((s * weight + d * (255 - weight)) / 255);
}

inline void MixColour(std::uint8_t* target, const std::uint8_t* pixel, int weight) {
  // Only blue to red are mixed; any alpha byte is left to the caller.
  for (int c = kBlue; c <= kRed; ++c) target[c] = Mix(pixel[c], target[c], weight);
}

bool BothDrawable(const DibImage& destination, const DibImage& source) {
  return IsDrawable(destination) && IsDrawable(source);
}

// Shared by AlphaBlitDib and KeyedAlphaBlitDib; the key applies to 24-bit sources only.
bool BlendCopy(DibImage& destination, int x, int y, const DibImage& source, const DibRect& from,
               int opacity, std::optional<ColorRef> key) {
  if (!BothDrawable(destination, source)) return false;
  const std::optional<CopyArea> area = PlanCopy(destination, x, y, source, from);
  if (!area) return false;
  // Opacity outside 0..255 is clamped.
  const int p = std::clamp(opacity, 0, 255);
  const bool sourceAlpha = source.BitsPerPixel() == 32;
  const bool destinationAlpha = destination.BitsPerPixel() == 32;
  // A 24-bit source blends at the same weight everywhere; pixels equal to the key leave the
  // destination unchanged.
  if (!sourceAlpha) {
    ForEachPixel(destination, source, *area, [&](std::uint8_t* target, const std::uint8_t* pixel) {
      if (key && PixelEquals(pixel, *key)) return;
      MixColour(target, pixel, p);
    });
  } else if (!destinationAlpha) {
    ForEachPixel(destination, source, *area, [&](std::uint8_t* target, const std::uint8_t* pixel) {
      // Source alpha scales the opacity: opacity 128 with alpha 128 gives a weight of 16384 / 255
      // = 64.
      MixColour(target, pixel, p * pixel[kAlpha] / 255);
    });
  } else {
    ForEachPixel(destination, source, *area, [&](std::uint8_t* target, const std::uint8_t* pixel) {
      const int q = p * pixel[kAlpha] / 255;
      MixColour(target, pixel, q);
      // Between two 32-bit images, the destination alpha is mixed toward the source alpha at the
      // same weight.
      target[kAlpha] = Mix(pixel[kAlpha], target[kAlpha], q);
    });
  }
  // True means at least one pixel lay inside the clipped area.
  return true;
}

}  // namespace

bool BlitDib(DibImage& destination, int x, int y, const DibImage& source, const DibRect& from) {
  if (!BothDrawable(destination, source)) return false;
  const std::optional<CopyArea> area = PlanCopy(destination, x, y, source, from);
  if (!area) return false;
  const int sourceBits = source.BitsPerPixel();
  const int destinationBits = destination.BitsPerPixel();
  // At the same depth this is a plain row copy, alpha included.
  if (sourceBits == destinationBits) {
    CopyRows(destination, source, *area);
  } else if (sourceBits == 32) {
    ForEachPixel(destination, source, *area, [](std::uint8_t* target, const std::uint8_t* pixel) {
      // 32-bit onto 24-bit uses the source alpha directly as the mix weight, since the alpha is
      // not premultiplied.
      MixColour(target, pixel, pixel[kAlpha]);
    });
  } else {
    ForEachPixel(destination, source, *area, [](std::uint8_t* target, const std::uint8_t* pixel) {
      // 24-bit onto 32-bit copies the colour bytes and makes the destination opaque.
      std::memcpy(target, pixel, 3);
      target[kAlpha] = kOpaque;
    });
  }
  return true;
}

bool TransparentBlitDib(DibImage& destination, int x, int y, const DibImage& source,
                        const DibRect& from, ColorRef key) {
  // Only 24-bit images are accepted on both sides; any other depth returns false and nothing is
  // drawn.
  if (destination.IsNull() || source.IsNull()) return false;
  if (destination.BitsPerPixel() != 24 || source.BitsPerPixel() != 24) return false;
  const std::optional<CopyArea> area = PlanCopy(destination, x, y, source, from);
  if (!area) return false;
  ForEachPixel(destination, source, *area, [key](std::uint8_t* target, const std::uint8_t* pixel) {
    // Pixels matching the key in blue, green and red are skipped, so the destination shows
    // through.
    if (!PixelEquals(pixel, key)) std::memcpy(target, pixel, 3);
  });
  return true;
}

bool AlphaBlitDib(DibImage& destination, int x, int y, const DibImage& source, const DibRect& from,
                  int opacity) {
  return BlendCopy(destination, x, y, source, from, opacity, std::nullopt);
}

bool KeyedAlphaBlitDib(DibImage& destination, int x, int y, const DibImage& source,
                       const DibRect& from, int opacity, ColorRef key) {
  return BlendCopy(destination, x, y, source, from, opacity, key);
}

}  // namespace kolvane
