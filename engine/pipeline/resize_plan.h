#pragma once
// What the resize step does to an image of a given size: a scale to an exact size, then possibly
// a crop. Pure arithmetic, so that the sizes can be known before a file is decoded.

#include <optional>

#include "engine/decode/geometry.h"
#include "settings/conversion_settings.h"

namespace kolvane {

struct CropRect {
  Point origin;
  Size size;
  bool operator==(const CropRect&) const = default;
};

struct ResizePlan {
  std::optional<Size> scaleTo;   // scale (the plain, unfiltered scale) to exactly this size
  std::optional<CropRect> crop;  // then crop this rectangle (bounded by the scaled image)
  bool operator==(const ResizePlan&) const = default;
};

ResizePlan PlanResize(const ResizeGroup& resize, Size image);

// What a plan makes of a picture of `image` size: the size it is scaled to, and the size of the
// part the crop keeps of that (the whole when there is no crop).
struct ResizedShape {
  Size scaled;
  Size kept;
};
ResizedShape ShapeAfterResize(const ResizePlan& plan, Size image);

// The size the preview reduction gives an image of `image` for a preview box of `box` (reduced or
// enlarged to fit the box); nullopt when the box is empty.
std::optional<Size> PreviewSize(Size image, Size box);

}  // namespace kolvane
