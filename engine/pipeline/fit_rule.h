#pragma once
// How a box turns into a size, computed here rather than left to the library so that the sizes do
// not depend on how a library version rounds.

#include <optional>

#include "engine/decode/geometry.h"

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

// The size an image of `image` gets for the box; nullopt when the box is empty. Defined for any
// sizes: a side that would not fit in 32 bits is held to the largest one (the image library then
// refuses the scale as too large, a clear error for that file).
std::optional<Size> FitToBox(Size image, Box box);

// A computed side in pixels, truncated toward zero and held to 1 .. the largest 32-bit size
// (NaN gives 1): a double out of that range must never be cast as it is.
std::uint32_t SideFromDouble(double pixels);

}  // namespace kolvane
