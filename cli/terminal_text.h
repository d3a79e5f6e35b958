#pragma once
// Text bound for a terminal: file names are outside input and may hold escape sequences or line
// breaks that would move the cursor, recolour the screen or forge a line of output.

#include <cstddef>
#include <string>
#include <string_view>

namespace kolvane {

// `text` with every control character shown escaped: "\n", "\r", "\t" for those, "\xHH" for the
// other C0 controls, DEL and bytes that are not UTF-8, "\u00HH" for the C1 controls (U+0080 to
// U+009F, which some terminals obey like ESC). Everything else, printable UTF-8 included, is kept.
std::string EscapeForTerminal(std::string_view text);

// Length of the valid UTF-8 sequence that starts at byte `i` of `text`, or 0 when the byte there
// starts none (overlong forms, UTF-16 surrogates and code points above U+10FFFF are not UTF-8).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i);

}  // namespace kolvane
