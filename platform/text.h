#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kolvane {

// Turns A..Z into a..z in place; every other byte is left as it is.
void LowerCaseInPlace(std::string& text);

// Equality of ASCII letters without regard to case (section and key names of settings files).
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// The decimal number at the start of the text, with an optional leading minus sign; 0 when the
// text does not start with one. Wraps around in 32 bits as the platform's reader does.
int ReadLeadingInt(std::string_view text);

// A dialog box's text read as a whole number the way the platform's dialog reader does: blanks
// around it are ignored, a leading "-" is taken only by a signed read, and everything else must be
// decimal digits. Anything else, or a number beyond int (signed) / unsigned 32-bit range, reads 0.
std::int64_t DialogIntRead(std::string_view text, bool signedRead);

}  // namespace kolvane
