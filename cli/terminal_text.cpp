/*
 * Makes outside text harmless to print. Utf8SequenceLength checks one UTF-8 sequence at a time,
 * and EscapeForTerminal walks the text with it, escaping controls and invalid bytes and copying
 * valid sequences whole.
 */
#include "cli/terminal_text.h"

#include <cstdio>

namespace kolvane {

namespace {

std::string Hex(const char* format, unsigned value) {
  // Seven characters at most: a backslash and u, four hex digits and the terminator.
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
  const unsigned char lead = static_cast<unsigned char>(text[i]);
  std::size_t length = 0;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) length = 3;
  else if (lead >= 0xF0 && lead <= 0xF4) length = 4;
  // A sequence cut off by the end of the text counts as invalid, and checking this first keeps the
  // continuation reads inside the text.
  if (length == 0 || i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if (!IsContinuation(static_cast<unsigned char>(text[i + k]))) return 0;
  }
  const unsigned char second = static_cast<unsigned char>(text[i + 1]);
  // Overlong forms, UTF-16 surrogates and code points above U+10FFFF are not UTF-8.
  if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
      (lead == 0xF4 && second > 0x8F))
    return 0;
  return length;
}

std::string EscapeForTerminal(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      if (byte == '\n') escaped += "\\n";
      else if (byte == '\r') escaped += "\\r";
      else if (byte == '\t') escaped += "\\t";
      else if (byte < 0x20 || byte == 0x7F) escaped += Hex("\\x%02X", byte);
      else escaped += static_cast<char>(byte);
      ++i;
      continue;
    }
    const std::size_t length = Utf8SequenceLength(text, i);
    if (length == 0) {
      // An invalid lead byte is escaped alone and the next byte is tried afresh, so one bad byte
      // cannot swallow valid text after it.
      escaped += Hex("\\x%02X", byte);
      ++i;
    } else if (byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
      escaped += Hex("\\u%04X", static_cast<unsigned char>(text[i + 1]));
      i += length;
    } else {
      escaped.append(text.substr(i, length));
      i += length;
    }
  }
  return escaped;
}

}  // namespace kolvane
