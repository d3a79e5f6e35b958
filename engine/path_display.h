#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kolvane {

// Both conversion dialogs show paths with this limit.
inline constexpr std::size_t kShortPathLimit = 40;

// Fits a path into about `limit` characters: a path shorter than the limit is returned unchanged;
// otherwise ".." followed by the longest tail that starts at a separator and is at most `limit`
// long, with a drive ("C:\" or "C:") kept in front when the path has one.
std::string ShortenPath(std::string_view path, std::size_t limit = kShortPathLimit);

}  // namespace kolvane
