#pragma once
// A reader for the run report's lines, written apart from the program's writer: one JSON object of
// plain values (strings, numbers, true, false, null) a line.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kolvane::test {

// Strings decoded, other values as written ("12", "null", "true"); nullopt when the line is not
// such an object.
inline std::optional<std::map<std::string, std::string>> ReadFlatJsonObject(std::string_view text) {
  // Cursor into text, advanced by every lambda below and by the main loop.
  std::size_t at = 0;
  const auto skipSpace = [&] {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  };
  // Encodes a code point of at most 0xFFFF in one to three bytes; for example 0xE9 gives 0xC0|3 =
  // 0xC3 and 0x80|0x29 = 0xA9.
  const auto appendUtf8 = [](std::string& out, std::uint32_t c) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | c >> 12);
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  };
  const auto readString = [&]() -> std::optional<std::string> {
    // Starts on the opening quote and, on success, leaves the cursor just past the closing quote.
    if (at >= text.size() || text[at] != '"') return std::nullopt;
    std::string value;
    for (++at; at < text.size() && text[at] != '"'; ++at) {
      const unsigned char c = static_cast<unsigned char>(text[at]);
      if (c < 0x20) return std::nullopt;  // a raw control character is not JSON
      if (c != '\\') {
        value += static_cast<char>(c);
        continue;
      }
      if (++at >= text.size()) return std::nullopt;
      switch (text[at]) {
        case '"': value += '"'; break;
        case '\\': value += '\\'; break;
        case '/': value += '/'; break;
        case 'b': value += '\b'; break;
        case 'f': value += '\f'; break;
        case 'n': value += '\n'; break;
        case 'r': value += '\r'; break;
        case 't': value += '\t'; break;
        case 'u': {
          // Rejects unless all four digits at at+1 to at+4 lie inside the text.
          if (at + 4 >= text.size()) return std::nullopt;
          appendUtf8(value, static_cast<std::uint32_t>(std::stoul(std::string(text.substr(at + 1, 4)), nullptr, 16)));
          // Leaves the cursor on the last digit; the loop's ++at steps past it.
          at += 4;
          break;
        }
        default: return std::nullopt;
      }
    }
    // The text ended before a closing quote.
    if (at >= text.size()) return std::nullopt;
    ++at;
    return value;
  };
  std::map<std::string, std::string> object;
  skipSpace();
  // Blanks may lead, then the object must open.
  if (at >= text.size() || text[at++] != '{') return std::nullopt;
  for (;;) {
    skipSpace();
    const std::optional<std::string> key = readString();
    skipSpace();
    // A key is required, so "{}" is rejected, and a colon must follow it.
    if (!key || at >= text.size() || text[at++] != ':') return std::nullopt;
    skipSpace();
    std::optional<std::string> value;
    if (at < text.size() && text[at] == '"') {
      value = readString();
    } else {
      // An unquoted value runs to the next ',' or '}', kept as written; an empty one, or one with
      // no end, rejects the line.
      const std::size_t end = text.find_first_of(",}", at);
      if (end == std::string_view::npos || end == at) return std::nullopt;
      value = std::string(text.substr(at, end - at));
      at = end;
    }
    // A repeated key rejects the whole line instead of replacing the earlier value.
    if (!value || object.contains(*key)) return std::nullopt;
    object[*key] = *value;
    skipSpace();
    if (at < text.size() && text[at] == ',') {
      ++at;
      continue;
    }
    // Only spaces and tabs may follow the closing brace.
    if (at < text.size() && text[at] == '}' && text.substr(at + 1).find_first_not_of(" \t") == std::string_view::npos)
      return object;
    return std::nullopt;
  }
}

// Each character adds 6 bits, and each time 8 or more are held the top 8 come out as a byte; for
// "Zg", 25<<6|32 = 1632, and 1632>>4 = 102 gives 'f', with 4 bits left over. The first character
// outside the alphabet, such as '=', ends the input. Older bits shifted out of group do not
// matter, since only the low bits are ever read.
inline std::string DecodeBase64(std::string_view text) {
  constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string bytes;
  std::uint32_t group = 0;
  int bits = 0;
  for (const char c : text) {
    const std::size_t value = kAlphabet.find(c);
    if (value == std::string_view::npos) break;  // padding
    group = group << 6 | static_cast<std::uint32_t>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes += static_cast<char>(group >> bits & 0xFF);
    }
  }
  return bytes;
}

}  // namespace kolvane::test
