#include "engine/path_display.h"

namespace kolvane {

namespace {
bool IsSeparator(char c) { return c == '/'; }
}  // namespace

std::string ShortenPath(std::string_view path, std::size_t limit) {
  const std::size_t length = path.size();
  if (length < limit) return std::string(path);

  // Scan from the end: the last separator whose tail still fits gives the cut.
  std::size_t cut = length;
  bool stopped = false;
  for (std::size_t i = length; i-- > 0;) {
    if (!IsSeparator(path[i])) continue;
    if (length - i > limit) {
      stopped = true;
      break;
    }
    cut = i;
  }

  std::string result;
  if (length >= 2 && path[1] == ':') result = std::string(path.substr(0, stopped ? 3 : 2));
  result += "..";
  result += path.substr(cut);
  return result;
}

}  // namespace kolvane
