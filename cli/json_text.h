#pragma once
// JSON text for the run report: strings from byte-string paths, which need not be UTF-8.

#include <string>
#include <string_view>

namespace kolvane {

// True when every byte of `bytes` belongs to a valid UTF-8 sequence.
bool IsUtf8(std::string_view bytes);

// `bytes` as a quoted JSON string: quote, backslash and the C0 controls escaped ("\n", "\t" and
// the like, else "\u00HH"); each byte that starts no valid UTF-8 sequence becomes U+FFFD. Such a
// string no longer names the file: JsonBytesField gives the exact bytes beside it.
std::string JsonString(std::string_view bytes);

// `bytes` in base64 (RFC 4648, with padding).
std::string Base64(std::string_view bytes);

// `"key":"value"` for a byte string, and only when it is not UTF-8 `,"key_base64":"..."` with its
// exact bytes: a reader takes the base64 field when present, else the string.
std::string JsonBytesField(std::string_view key, std::string_view bytes);

}  // namespace kolvane
