/*
 * Computes target sizes in double and clamps them to valid 32-bit sides. FitToBox picks one scale
 * factor for both sides, from the width alone or the smaller of the two ratios. SideFromDouble
 * then truncates each result.
 */
#include "engine/pipeline/fit_rule.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kolvane {

std::uint32_t SideFromDouble(double pixels) {
  constexpr double kLargest = std::numeric_limits<std::uint32_t>::max();
  if (!(pixels >= 1.0)) return 1;  // also NaN
  if (pixels >= kLargest) return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(std::trunc(pixels));
}

namespace {
std::uint32_t Scaled(double factor, std::uint32_t side) { return SideFromDouble(factor * side); }
}  // namespace

std::optional<Size> FitToBox(Size image, Box box) {
  if (box.width == 0 || image.width == 0 || image.height == 0) return std::nullopt;
  // Exact with a height of 0 falls through to the width-only fit.
  if (box.flag == FitFlag::Exact && box.height != 0) return Size{box.width, box.height};

  const double widthFactor = static_cast<double>(box.width) / image.width;
  // Example: 4000x3000 into 800x800 gives factors 0.2 and 0.267; the smaller, 0.2, yields 800x600.
  const double factor =
      box.height == 0 ? widthFactor : std::min(widthFactor, static_cast<double>(box.height) / image.height);
  Size fitted{Scaled(factor, image.width), Scaled(factor, image.height)};
  if (box.flag == FitFlag::OnlyShrink) {
    fitted.width = std::min(fitted.width, image.width);
    fitted.height = std::min(fitted.height, image.height);
  }
  return fitted;
}

}  // namespace kolvane
