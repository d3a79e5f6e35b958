#pragma once
// Photos stored sideways or mirrored, with the orientation their camera recorded (an EXIF tag, or
// a TIFF's own), turned as every viewer shows them.

#include <Magick++.h>

#include "engine/decode/geometry.h"

namespace kolvane {

// The orientation the picture was recorded with. The library keeps whatever number the file holds
// (outside input: 56064 as well as 6); one outside 1 to 8 is Undefined here, before it is ever
// taken as an OrientationType, and the picture counts as standing as stored.
Magick::OrientationType RecordedOrientation(const Magick::Image& image);

// Orientations 2 to 8 need a turn or a mirror to stand upright.
bool NeedsTurn(Magick::OrientationType stored);

// The picture's size once upright: the sides swap for the quarter turns (5 to 8). The same swap
// takes an upright size back to the stored picture's.
Size UprightSize(Size stored, Magick::OrientationType orientation);

// Turns the picture upright by its orientation and makes its EXIF say so (orientation 1, the rest
// kept). False, and nothing changed, when it stands upright already.
bool TurnUpright(Magick::Image& image);

}  // namespace kolvane
