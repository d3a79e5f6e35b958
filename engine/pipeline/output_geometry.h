#pragma once
// The size of the picture a conversion writes, known from the picture's full size and the settings
// alone, and the two steps after the resize that change it. The pipeline's steps use the same
// functions, so the size told ahead and the size written cannot part.

#include <cstdint>

#include "engine/decode/geometry.h"
#include "settings/conversion_settings.h"

namespace kolvane {

// The pixels the border adds on each side of the picture: 0 without a border. The width box is
// read as an unsigned number, so a negative width (only a settings file gives one) adds nothing.
std::uint32_t BorderSide(const BorderGroup& border);

// The clockwise turn of an entry of the Rotate list, in degrees: 0, 90, 180 or 270 (0 for an
// entry that is not one of the four).
double RotationDegrees(int rotate);

// The size of the picture written for a picture of `fullSize` pixels, as the loader reports it:
// resized, given its border, then turned. Sides beyond 32 bits are held to the largest.
Size OutputSize(const ConversionSettings& settings, Size fullSize);

}  // namespace kolvane
