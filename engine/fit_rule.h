#pragma once
// How a box turns into a size, computed here rather than left to the library so that the sizes do
// not depend on how a library version rounds.

#include <optional>

#include "engine/geometry.h"

namespace kolvane {

enum class FitFlag {
  None,        // fit inside the box keeping the aspect ratio (may enlarge)
  OnlyShrink,  // the same, but never larger than the image
  Exact,       // exactly the box, ignoring the aspect ratio
};

// A width of 0 makes the box empty (no change); a height of 0 gives a box of a width only.
struct Box {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  FitFlag flag = FitFlag::None;
};

// The size an image of `image` gets for the box; nullopt when the box is empty.
std::optional<Size> FitToBox(Size image, Box box);

}  // namespace kolvane
