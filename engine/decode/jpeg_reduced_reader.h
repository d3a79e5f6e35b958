#pragma once
// A JPEG decoded with libjpeg at the reduced DCT scale that the image library's reader picks for a
// size hint ("jpeg:size"), each decoded row going straight through the streaming scale: the result
// is what the library's reader with that hint and its plain scale (ScaleImage) give together,
// without the picture at the decoder's scale ever being held.

#include <Magick++.h>

#include <string_view>

#include "engine/decode/geometry.h"
#include "engine/decode/reduced_picture.h"

namespace kolvane {

// Whether this reader takes a JPEG of `full` size to `size`: a reduction on both sides.
bool CanDecodeJpegReduced(Size full, Size size);

// Decodes the JPEG `bytes` reduced to `size` into `into` (whose read options it keeps).
// `described` is the library's ping of the file: the result has its attributes (markers read as
// profiles, comment, resolution, colour model, the jpeg:* properties). Only pictures of one grey
// or three colour components of 8 bits are taken, decoded with the library's parameters; anything
// else (CMYK, YCCK, 12 bits, a picture beyond the library's limits) and anything libjpeg reports
// (an error or a warning: corrupt data, a premature end) is left to the library, with `into` as
// it was. `keepGoing`, when given, is asked while the file is decoded.
ReducedRead DecodeJpegReduced(std::string_view bytes, const Magick::Image& described, Size size,
                              Magick::Image& into, const KeepGoing& keepGoing = {});

}  // namespace kolvane
