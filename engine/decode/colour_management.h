#pragma once
// Colour profiles: what an embedded ICC profile describes, and the move of a CMYK picture into
// sRGB through its own profile.

#include <Magick++.h>

#include <string_view>

namespace kolvane {

// The data colour space an ICC profile describes, from its header: "RGB ", "GRAY", "CMYK" and so
// on; empty when the bytes are too short to be a profile.
std::string_view IccColourSpace(std::string_view icc);

// A CMYK picture is brought into sRGB: through its embedded CMYK profile when it has one (the
// image library's colour management; it then carries an sRGB profile), else by the library's
// plain formula. Other pictures are left as they are.
void ConvertCmykToSrgb(Magick::Image& image);

// Every later step takes a picture's channels for red, green and blue: a CMYK picture goes to sRGB
// as above, one decoded as luma and chroma (as the HEIF coder gives them) by the library's
// formula. RGB and grey pictures are left as they are.
void ConvertToRgbModel(Magick::Image& image);

}  // namespace kolvane
