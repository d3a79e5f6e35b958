/*
 * Holds small ASCII helpers for case and for reading whole numbers from text. Case folding changes
 * only A..Z, so other bytes, including UTF-8 ones, compare byte for byte. The two number readers
 * differ: ReadLeadingInt stops at the first non-digit and wraps in 32 bits, while DialogIntRead
 * trims blanks and returns 0 for any stray character or out-of-range value.
 */
#include "platform/text.h"

#include <cstdint>

namespace kolvane {

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

void LowerCaseInPlace(std::string& text) {
  for (char& c : text) c = LowerAscii(c);
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

int ReadLeadingInt(std::string_view text) {
  bool negative = false;
  if (!text.empty() && text.front() == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  std::uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10u + static_cast<std::uint32_t>(c - '0');
  }
  // Negation is done in unsigned arithmetic: "-5" gives 5, then 0u - 5 is 4294967291, which the
  // cast turns back into -5.
  if (negative) value = 0u - value;
  return static_cast<int>(value);
}

std::int64_t DialogIntRead(std::string_view text, bool signedRead) {
  text = TrimBlanks(text);
  const bool negative = signedRead && !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  if (text.empty()) return 0;
  // A negative signed read allows one more than INT32_MAX, so "-2147483648" reads as INT32_MIN; an
  // unsigned read allows up to 4294967295.
  const std::int64_t limit = signedRead ? (negative ? std::int64_t{INT32_MAX} + 1 : INT32_MAX) : UINT32_MAX;
  std::int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
    // Checking after each digit keeps the value below about ten times the limit, far inside 64
    // bits.
    if (value > limit) return 0;
  }
  return negative ? -value : value;
}

}  // namespace kolvane
