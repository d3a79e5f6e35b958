/*
 * Computes the written size by running the same resize plan, border and turn rules the pipeline
 * applies, in the order resize, border, turn.
 */
#include "engine/pipeline/output_geometry.h"

#include <algorithm>
#include <limits>

#include "engine/pipeline/resize_plan.h"

namespace kolvane {

namespace {

constexpr double kQuarterTurn = 90.0;

// Adds the border on both sides in 64 bits and clamps to the 32-bit maximum: a 100-pixel side with
// a 10-pixel border gives 120.
std::uint32_t Bordered(std::uint32_t side, std::uint32_t border) {
  const std::uint64_t grown = std::uint64_t(side) + 2 * std::uint64_t(border);
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(grown, std::numeric_limits<std::uint32_t>::max()));
}

bool SwapsSides(double degrees) { return degrees == kQuarterTurn || degrees == 3 * kQuarterTurn; }

}  // namespace

std::uint32_t BorderSide(const BorderGroup& border) {
  if (!border.EnableBorder || border.Width <= 0) return 0;
  return static_cast<std::uint32_t>(border.Width);
}

double RotationDegrees(int rotate) {
  switch (rotate) {
    case Rotate90: return kQuarterTurn;
    case Rotate180: return 2 * kQuarterTurn;
    case Rotate270: return 3 * kQuarterTurn;
    default: return 0.0;  // entry "0", or no entry chosen
  }
}

Size OutputSize(const ConversionSettings& settings, Size fullSize) {
  const Size kept = ShapeAfterResize(PlanResize(settings.Resize, fullSize), fullSize).kept;
  const std::uint32_t border = BorderSide(settings.Border);
  const Size bordered{Bordered(kept.width, border), Bordered(kept.height, border)};
  // A quarter turn either way swaps the sides: 120 wide by 80 high is written 80 by 120.
  if (SwapsSides(RotationDegrees(settings.Rotate))) return {bordered.height, bordered.width};
  return bordered;
}

}  // namespace kolvane
