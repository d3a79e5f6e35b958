#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace kolvane {

// Paths shorter than this many characters are always shown whole.
inline constexpr std::size_t kShortPathLimit = 40;

// Whether a display form of a path fits where it is to be shown.
using PathFits = std::function<bool(std::string_view shown)>;

// The display form of a long path: the file name is kept and the folder part is shortened in the
// middle ("/home/us../Holiday/IMG_0001.JPG") until `fits` accepts it. Only when even "../name" does
// not fit is the name itself shortened in the middle. Cuts never split a UTF-8 sequence.
std::string FitPath(std::string_view path, const PathFits& fits);

// A path shorter than `limit` characters unchanged, else FitPath to at most `limit` characters.
std::string ShortenPath(std::string_view path, std::size_t limit = kShortPathLimit);

}  // namespace kolvane
