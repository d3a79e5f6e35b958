#include "engine/pipeline/xmp_packet.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <optional>
#include <vector>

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

bool IsNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-' || c == '.' || c == ':';
}

std::string_view NameAt(std::string_view xmp, std::size_t at) {
  std::size_t end = at;
  while (end < xmp.size() && IsNameChar(xmp[end])) ++end;
  return xmp.substr(at, end - at);
}

constexpr std::size_t kNowhere = std::string_view::npos;

// Markup that holds no property: where it ends, or kNowhere when `at` starts none.
struct Skipped {
  std::string_view opening;
  std::string_view closing;
};
constexpr Skipped kSkipped[] = {{"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}, {"<!", ">"}, {"</", ">"}};

// The attributes of a start tag, each with the blanks before it.
struct Attribute {
  std::size_t begin;  // the first blank before the name
  std::string_view name;
  std::size_t end;  // after the closing quote
};

// Reads the start tag whose name ends at `at`: its attributes, and the place after its '>'.
// Nullopt when it does not end as a tag does.
struct StartTag {
  std::vector<Attribute> attributes;
  std::size_t end = 0;
  bool empty = false;  // <name ... />
};

std::optional<StartTag> ReadStartTag(std::string_view xmp, std::size_t at) {
  StartTag tag;
  for (;;) {
    const std::size_t blank = at;
    at = xmp.find_first_not_of(kSpace, at);
    if (at == kNowhere) return std::nullopt;
    if (xmp.substr(at, 2) == "/>" || xmp[at] == '>') {
      tag.empty = xmp[at] == '/';
      tag.end = at + (tag.empty ? 2 : 1);
      return tag;
    }
    const std::string_view name = NameAt(xmp, at);
    if (name.empty() || blank == at) return std::nullopt;
    at = xmp.find_first_not_of(kSpace, at + name.size());
    if (at == kNowhere || xmp[at] != '=') return std::nullopt;
    at = xmp.find_first_not_of(kSpace, at + 1);
    if (at == kNowhere || (xmp[at] != '"' && xmp[at] != '\'')) return std::nullopt;
    const std::size_t close = xmp.find(xmp[at], at + 1);
    if (close == kNowhere) return std::nullopt;
    at = close + 1;
    tag.attributes.push_back({blank, name, at});
  }
}

// Where the element `name` whose start tag ends at `at` ends: after its end tag, elements of the
// same name within it counted. kNowhere when it is not closed.
std::size_t EndOfElement(std::string_view xmp, std::string_view name, std::size_t at) {
  int depth = 1;
  for (at = xmp.find('<', at); at != kNowhere; at = xmp.find('<', at + 1)) {
    const bool closing = xmp.substr(at, 2) == "</";
    const std::size_t nameAt = at + (closing ? 2 : 1);
    if (NameAt(xmp, nameAt) != name) continue;
    const std::size_t tagEnd = xmp.find('>', nameAt);
    if (tagEnd == kNowhere) return kNowhere;
    if (closing) {
      if (--depth == 0) return tagEnd + 1;
    } else if (xmp[tagEnd - 1] != '/') {
      ++depth;
    }
  }
  return kNowhere;
}

}  // namespace

std::optional<std::string> WithoutXmpProperties(std::string_view xmp, const XmpPropertyTest& removes) {
  std::string kept;
  std::size_t copied = 0;
  auto cut = [&](std::size_t begin, std::size_t end) {
    kept.append(xmp.substr(copied, begin - copied));
    copied = end;
  };
  for (std::size_t at = xmp.find('<'); at != kNowhere; at = xmp.find('<', at)) {
    const auto skipped = std::find_if(std::begin(kSkipped), std::end(kSkipped),
                                      [&](const Skipped& s) { return xmp.substr(at).starts_with(s.opening); });
    if (skipped != std::end(kSkipped)) {
      const std::size_t close = xmp.find(skipped->closing, at + skipped->opening.size());
      if (close == kNowhere) return std::nullopt;
      at = close + skipped->closing.size();
      continue;
    }
    const std::string_view name = NameAt(xmp, at + 1);
    const std::optional<StartTag> tag = ReadStartTag(xmp, at + 1 + name.size());
    if (name.empty() || !tag) return std::nullopt;
    if (removes(name)) {
      const std::size_t end = tag->empty ? tag->end : EndOfElement(xmp, name, tag->end);
      if (end == kNowhere) return std::nullopt;
      cut(at, end);
      at = end;
      continue;
    }
    for (const Attribute& attribute : tag->attributes) {
      if (removes(attribute.name)) cut(attribute.begin, attribute.end);
    }
    at = tag->end;
  }
  return kept.append(xmp.substr(copied));
}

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
