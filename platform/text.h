#pragma once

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

}  // namespace kolvane
