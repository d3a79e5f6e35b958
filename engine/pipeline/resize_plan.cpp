#include "engine/pipeline/resize_plan.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/pipeline/fit_rule.h"

namespace kolvane {

namespace {

// Sizes from the panel are signed; a negative one (only a settings file can give it) counts as 0.
std::uint32_t Side(int value) { return value > 0 ? static_cast<std::uint32_t>(value) : 0u; }

// The box side computed from the other one, in integers and rounded down, so the requested side
// usually comes out one pixel short (100 x 117 at height 600 gives 512 x 599). The product is taken
// in 64 bits and the result held to 32 bits: a size beyond the panel's range (only a settings file
// gives one) must not wrap round to a small box.
std::uint32_t ProportionalSide(std::uint32_t given, std::uint32_t numerator, std::uint32_t denominator) {
  if (denominator == 0) return 0u;
  const std::uint64_t side = std::uint64_t(given) * numerator / denominator;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(side, std::numeric_limits<std::uint32_t>::max()));
}

std::int64_t AnchorOffset(int anchor, std::uint32_t scaled, std::uint32_t wanted) {
  const std::int64_t room = std::max<std::int64_t>(0, std::int64_t(scaled) - std::int64_t(wanted));
  return anchor == AnchorCenter ? room / 2 : (anchor == AnchorRightBottom ? room : 0);
}

ResizePlan PlanCropToFit(const ResizeGroup& resize, Size image) {
  const std::uint32_t w = Side(resize.Width), h = Side(resize.Height);
  if (w == 0 || h == 0) return {};
  const double f = std::min(double(image.width) / w, double(image.height) / h);
  const Box cover{SideFromDouble(std::ceil(image.width / f)), SideFromDouble(std::ceil(image.height / f)),
                  FitFlag::None};
  ResizePlan plan;
  plan.scaleTo = FitToBox(image, cover);
  const Size scaled = plan.scaleTo.value_or(image);
  const int anchor = resize.CropAnchor;
  if (anchor == AnchorLeftTop || anchor == AnchorCenter || anchor == AnchorRightBottom) {
    plan.crop = CropRect{{AnchorOffset(anchor, scaled.width, w), AnchorOffset(anchor, scaled.height, h)}, {w, h}};
  }
  return plan;
}

ResizePlan PlanBothSides(const ResizeGroup& resize, Size image) {
  const std::uint32_t w = Side(resize.Width), h = Side(resize.Height);
  if (resize.DoNothing) return {FitToBox(image, {w, h, FitFlag::OnlyShrink}), std::nullopt};
  if (resize.DoCrop) return PlanCropToFit(resize, image);
  if (resize.DoStretch && w != 0 && h != 0) return {FitToBox(image, {w, h, FitFlag::Exact}), std::nullopt};
  return {};
}

}  // namespace

ResizePlan PlanResize(const ResizeGroup& resize, Size image) {
  if (!resize.EnableResize || image.width == 0 || image.height == 0) return {};
  if (!resize.EnableWidth) {
    const std::uint32_t h = Side(resize.Height);
    return {FitToBox(image, {ProportionalSide(h, image.width, image.height), h}), std::nullopt};
  }
  if (!resize.EnableHeight) {
    const std::uint32_t w = Side(resize.Width);
    return {FitToBox(image, {w, ProportionalSide(w, image.height, image.width)}), std::nullopt};
  }
  return PlanBothSides(resize, image);
}

ResizedShape ShapeAfterResize(const ResizePlan& plan, Size image) {
  const Size scaled = plan.scaleTo.value_or(image);
  if (!plan.crop) return {scaled, scaled};
  // The library's crop keeps the part of the rectangle that lies on the picture.
  auto keptSide = [](std::uint32_t whole, std::int64_t at, std::uint32_t wanted) {
    const std::int64_t room = std::max<std::int64_t>(0, std::int64_t(whole) - at);
    return static_cast<std::uint32_t>(std::min<std::int64_t>(wanted, room));
  };
  const CropRect& crop = *plan.crop;
  return {scaled, {keptSide(scaled.width, crop.origin.x, crop.size.width),
                   keptSide(scaled.height, crop.origin.y, crop.size.height)}};
}

std::optional<Size> PreviewSize(Size image, Size box) {
  if (box.width == 0 || box.height == 0 || image.width == 0 || image.height == 0) return std::nullopt;
  const double q = std::max(double(image.width) / box.width, double(image.height) / box.height);
  const double s = 1.0 / q;
  return FitToBox(image, {SideFromDouble(std::ceil(image.width * s)), SideFromDouble(std::ceil(image.height * s)),
                          FitFlag::None});
}

}  // namespace kolvane
