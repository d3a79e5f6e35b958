/*
 * Builds JSON text from byte strings. JsonString escapes quotes, backslashes and controls and
 * keeps valid UTF-8 sequences as they are. IsUtf8 tells whether any byte would be replaced, and
 * only then does JsonBytesField add a base64 copy of the exact bytes. Both scans step over ASCII
 * bytes one at a time and ask Utf8SequenceLength about longer sequences, where 0 means no valid
 * sequence starts there.
 */
#include "cli/json_text.h"

#include <cstdio>

#include "cli/terminal_text.h"

namespace kolvane {

namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

std::string ControlEscape(unsigned char byte) {
  switch (byte) {
    case '\b': return "\\b";
    case '\f': return "\\f";
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\t': return "\\t";
    default: break;
  }
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "\\u%04X", byte);
  return buffer;
}

}  // namespace

bool IsUtf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    if (static_cast<unsigned char>(bytes[i]) < 0x80) {
      ++i;
      continue;
    }
    const std::size_t length = Utf8SequenceLength(bytes, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

std::string JsonString(std::string_view bytes) {
  std::string json = "\"";
  json.reserve(bytes.size() + 2);
  for (std::size_t i = 0; i < bytes.size();) {
    const unsigned char byte = static_cast<unsigned char>(bytes[i]);
    if (byte < 0x80) {
      if (byte == '"' || byte == '\\') json += {'\\', static_cast<char>(byte)};
      else if (byte < 0x20) json += ControlEscape(byte);
      else json += static_cast<char>(byte);
      ++i;
      continue;
    }
    const std::size_t length = Utf8SequenceLength(bytes, i);
    // Only the first byte of a bad sequence is replaced; the scan resumes at the next byte, which
    // may itself start a valid sequence.
    if (length == 0) {
      json += kReplacementCharacter;
      ++i;
    } else {
      json.append(bytes.substr(i, length));
      i += length;
    }
  }
  return json + '"';
}

// Packs three bytes into a 24-bit group and emits four 6-bit letters, padding a short last group
// with '='. For example, "M" (0x4D) gives group 0x4D0000, then letters 19 and 16, "TQ", then "==".
std::string Base64(std::string_view bytes) {
  constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string encoded;
  encoded.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t left = bytes.size() - i;
    unsigned group = static_cast<unsigned char>(bytes[i]) << 16;
    if (left > 1) group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (left > 2) group |= static_cast<unsigned char>(bytes[i + 2]);
    encoded += kAlphabet[(group >> 18) & 0x3F];
    encoded += kAlphabet[(group >> 12) & 0x3F];
    encoded += left > 1 ? kAlphabet[(group >> 6) & 0x3F] : '=';
    encoded += left > 2 ? kAlphabet[group & 0x3F] : '=';
  }
  return encoded;
}

std::string JsonBytesField(std::string_view key, std::string_view bytes) {
  std::string field = JsonString(key) + ':' + JsonString(bytes);
  if (!IsUtf8(bytes)) field += ',' + JsonString(std::string(key) + "_base64") + ':' + JsonString(Base64(bytes));
  return field;
}

}  // namespace kolvane
