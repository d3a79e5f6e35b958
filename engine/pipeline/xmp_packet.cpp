#include "engine/pipeline/xmp_packet.h"

#include <optional>

namespace kolvane {

namespace {

constexpr std::string_view kSpace = " \t\r\n";

bool IsSpace(char c) { return kSpace.find(c) != std::string_view::npos; }

// Where the value of the property named at `at` starts and ends, for an attribute
// (name = "value") or an element (<name ...>value</name>). Nullopt for the name in another form
// (a closing tag, an empty element, part of a longer name).
struct ValueSpan {
  std::size_t begin;
  std::size_t end;
};

std::optional<ValueSpan> ValueAt(std::string_view xmp, std::size_t at, std::size_t nameLength) {
  const char before = at > 0 ? xmp[at - 1] : '\0';
  std::size_t next = at + nameLength;
  if (next >= xmp.size()) return std::nullopt;
  if (before == '<') {
    if (xmp[next] != '>' && !IsSpace(xmp[next])) return std::nullopt;
    const std::size_t open = xmp.find('>', next);
    if (open == std::string_view::npos || xmp[open - 1] == '/') return std::nullopt;
    const std::size_t close = xmp.find('<', open);
    if (close == std::string_view::npos) return std::nullopt;
    return ValueSpan{open + 1, close};
  }
  if (!IsSpace(before)) return std::nullopt;
  next = xmp.find_first_not_of(kSpace, next);
  if (next == std::string_view::npos || xmp[next] != '=') return std::nullopt;
  next = xmp.find_first_not_of(kSpace, next + 1);
  if (next == std::string_view::npos || (xmp[next] != '"' && xmp[next] != '\'')) return std::nullopt;
  const std::size_t close = xmp.find(xmp[next], next + 1);
  if (close == std::string_view::npos) return std::nullopt;
  return ValueSpan{next + 1, close};
}

}  // namespace

std::string WithXmpProperty(std::string_view xmp, std::string_view name, std::string_view value) {
  std::string edited;
  std::size_t copied = 0;
  for (std::size_t at = xmp.find(name); at != std::string_view::npos; at = xmp.find(name, at + name.size())) {
    const std::optional<ValueSpan> span = ValueAt(xmp, at, name.size());
    if (!span) continue;
    edited.append(xmp.substr(copied, span->begin - copied)).append(value);
    copied = span->end;
    at = span->end - name.size();  // the search goes on after the value
  }
  return edited.append(xmp.substr(copied));
}

}  // namespace kolvane
