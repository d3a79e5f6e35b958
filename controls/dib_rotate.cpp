// RotateDib: the source is sampled at four times its size in each direction, stepping through it in
// fixed point, and every 4 x 4 block of samples is averaged into one pixel of the result.
// Samples are taken at the corner of each supersampled pixel, not its centre, so quarter turns come
// out shifted by a quarter pixel (half a pixel at pi/2, where the single-precision cosine is not 0
// and widens the box): one edge row or column is partly transparent and neighbours blend slightly.
#include <cmath>
#include <cstdint>

#include "controls/bitmap_effects.h"
#include "controls/dib_pixels.h"

namespace kolvane {
namespace {

constexpr int kSupersampling = 4;
// Sample positions carry 14 fractional bits on the supersampled grid, so shifting right by 16 gives
// the source pixel (two more bits divide by the supersampling factor).
constexpr float kFixedOne = 16384.0f;
constexpr int kToSourcePixel = 16;
// Keeps the rotated box's edges (at most (width + height) x 4) well inside int; the memory check of
// CreateDib32 refuses far smaller images anyway.
constexpr long long kMaxSidesSum = 1 << 27;

// An edge truncated toward zero, then moved one further outward when it had a fractional part.
int OuterEdge(float value, bool lowEdge) {
  const int truncated = static_cast<int>(value);
  if (static_cast<float>(truncated) == value) return truncated;
  return lowEdge ? truncated - 1 : truncated + 1;
}

// The supersampled source turned by the angle, in a box of its rotated bounds. Pixels whose source
// position falls outside the source stay zero (transparent).
DibImage SampleRotated(const DibImage& source, float s, float c) {
  const float w = static_cast<float>(source.Width()) * kSupersampling;
  const float h = static_cast<float>(source.Height()) * kSupersampling;
  const float xs[] = {0.0f, w, 0.0f, w};
  const float ys[] = {0.0f, 0.0f, h, h};
  float minX = 0, maxX = 0, minY = 0, maxY = 0;
  for (int i = 0; i < 4; ++i) {
    const float x = c * xs[i] - s * ys[i];
    const float y = s * xs[i] + c * ys[i];
    if (i == 0 || x < minX) minX = x;
    if (i == 0 || x > maxX) maxX = x;
    if (i == 0 || y < minY) minY = y;
    if (i == 0 || y > maxY) maxY = y;
  }
  const int left = OuterEdge(minX, true), right = OuterEdge(maxX, false);
  const int top = OuterEdge(minY, true), bottom = OuterEdge(maxY, false);
  DibImage samples = CreateDib32(right - left, bottom - top);
  if (samples.IsNull()) return {};

  // 64-bit positions: a 32-bit one overflows for sources wider than 32767 pixels.
  const auto along = static_cast<std::int64_t>(c * kFixedOne);
  const auto across = static_cast<std::int64_t>(s * kFixedOne);
  std::int64_t rowX = static_cast<std::int64_t>((c * left + s * top) * kFixedOne);
  std::int64_t rowY = static_cast<std::int64_t>((c * top - s * left) * kFixedOne);
  const auto sourceWidth = static_cast<std::uint64_t>(source.Width());
  const auto sourceHeight = static_cast<std::uint64_t>(source.Height());
  const bool sourceAlpha = source.BitsPerPixel() == 32;
  for (int j = 0; j < samples.Height(); ++j, rowX += across, rowY += along) {
    std::int64_t x = rowX, y = rowY;
    std::uint8_t* target = samples.Row(j);
    for (int i = 0; i < samples.Width(); ++i, x += along, y -= across, target += 4) {
      const auto sx = static_cast<std::uint64_t>(x >> kToSourcePixel);
      const auto sy = static_cast<std::uint64_t>(y >> kToSourcePixel);
      if (sx >= sourceWidth || sy >= sourceHeight) continue;
      const std::uint8_t* pixel = source.Pixel(static_cast<int>(sx), static_cast<int>(sy));
      target[kBlue] = pixel[kBlue];
      target[kGreen] = pixel[kGreen];
      target[kRed] = pixel[kRed];
      target[kAlpha] = sourceAlpha ? pixel[kAlpha] : kOpaque;
    }
  }
  return samples;
}

// Each pixel the average of its 4 x 4 block of samples, byte by byte (sum shifted right by 4).
DibImage AverageBlocks(const DibImage& samples) {
  DibImage result =
      CreateDib32(samples.Width() / kSupersampling, samples.Height() / kSupersampling);
  if (result.IsNull()) return {};
  for (int y = 0; y < result.Height(); ++y) {
    for (int x = 0; x < result.Width(); ++x) {
      unsigned sums[4] = {0, 0, 0, 0};
      for (int j = 0; j < kSupersampling; ++j) {
        const std::uint8_t* sample = samples.Pixel(x * kSupersampling, y * kSupersampling + j);
        for (int i = 0; i < kSupersampling; ++i, sample += 4)
          for (int b = 0; b < 4; ++b) sums[b] += sample[b];
      }
      std::uint8_t* target = result.Pixel(x, y);
      for (int b = 0; b < 4; ++b) target[b] = static_cast<std::uint8_t>(sums[b] >> 4);
    }
  }
  return result;
}

}  // namespace

DibImage RotateDib(const DibImage& source, float radians) {
  if (!IsDrawable(source)) return {};
  if (static_cast<long long>(source.Width()) + source.Height() > kMaxSidesSum) return {};
  const DibImage samples = SampleRotated(source, std::sin(radians), std::cos(radians));
  if (samples.IsNull()) return {};
  return AverageBlocks(samples);
}

}  // namespace kolvane
