#pragma once
// Colours as a user names them on the command line.

#include <optional>
#include <string_view>

#include "platform/colour_ref.h"

namespace kolvane {

// "#RRGGBB" (hexadecimal digits in either case), or a plain name the image library knows
// ("white", "black", "SkyBlue", "grey50"). Nullopt for any other text, and for a name of a colour
// that is not wholly opaque ("none", "transparent"): a JPEG has no transparency to give it.
std::optional<ColorRef> ColourFromName(std::string_view name);

}  // namespace kolvane
