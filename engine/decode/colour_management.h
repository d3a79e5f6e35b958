#pragma once
// Colour profiles: what an embedded ICC profile describes, and the move of a CMYK picture into
// sRGB through its own profile.

#include <Magick++.h>

#include <string_view>

namespace kolvane {

// The data colour space an ICC profile describes, from its header: "RGB ", "GRAY", "CMYK" and so
// on; empty when the bytes are too short to be a profile.
std::string_view IccColourSpace(std::string_view icc);

// A CMYK picture is brought into sRGB: through its embedded CMYK profile when it has one (Little
// CMS's precalculated transform of it, built once for all the pictures with that profile and
// within a few levels of 255 of the library's exact transform; the picture then carries an sRGB
// profile, as after the library's), else by the library's plain formula. Other pictures are left
// as they are.
void ConvertCmykToSrgb(Magick::Image& image);

// Every later step takes a picture's channels for red, green and blue: a CMYK picture goes to sRGB
// as above, one decoded as luma and chroma (as the HEIF coder gives them) by the library's
// formula. RGB and grey pictures are left as they are.
void ConvertToRgbModel(Magick::Image& image);

}  // namespace kolvane
