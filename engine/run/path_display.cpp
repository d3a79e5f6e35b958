#include "engine/run/path_display.h"

namespace kolvane {

namespace {

constexpr std::string_view kEllipsis = "..";
constexpr char kSeparator = '/';

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// `text` with all but `keep` bytes taken out of its middle and ".." put in their place; both cuts
// move back to the start of a UTF-8 sequence.
std::string ElideMiddle(std::string_view text, std::size_t keep) {
  std::size_t head = keep / 2;
  std::size_t tailStart = text.size() - (keep - head);
  while (head > 0 && head < text.size() && IsContinuationByte(text[head])) --head;
  while (tailStart < text.size() && IsContinuationByte(text[tailStart])) ++tailStart;
  std::string result(text.substr(0, head));
  result += kEllipsis;
  result += text.substr(tailStart);
  return result;
}

// The longest middle elision of `text` that `fits` accepts once `suffix` is appended; the bare
// ellipsis when none does. Keeping fewer bytes never makes the text wider, so a search will do.
std::string LongestFitting(std::string_view text, std::string_view suffix, const PathFits& fits) {
  std::size_t low = 0, high = text.size();  // elisions keeping `low` bytes are known to fit, or none is
  std::string best = std::string(kEllipsis) + std::string(suffix);
  if (!fits(best)) return {};
  while (low < high) {
    const std::size_t keep = (low + high + 1) / 2;
    std::string candidate = ElideMiddle(text, keep) + std::string(suffix);
    if (fits(candidate)) {
      low = keep;
      best = std::move(candidate);
    } else {
      high = keep - 1;
    }
  }
  return best;
}

}  // namespace

std::string FitPath(std::string_view path, const PathFits& fits) {
  if (fits(path)) return std::string(path);
  const std::size_t lastSeparator = path.rfind(kSeparator);
  if (lastSeparator != std::string_view::npos) {
    // The folder is shortened, the separator before the name and the name stay whole.
    const std::string_view folder = path.substr(0, lastSeparator);
    std::string shown = LongestFitting(folder, path.substr(lastSeparator), fits);
    if (!shown.empty()) return shown;
  }
  const std::string_view name = lastSeparator == std::string_view::npos ? path : path.substr(lastSeparator + 1);
  std::string shown = LongestFitting(name, {}, fits);
  return shown.empty() ? std::string(kEllipsis) : shown;
}

std::string ShortenPath(std::string_view path, std::size_t limit) {
  if (path.size() < limit) return std::string(path);
  return FitPath(path, [limit](std::string_view shown) { return shown.size() <= limit; });
}

}  // namespace kolvane
