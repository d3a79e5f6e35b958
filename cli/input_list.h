#pragma once
// The inputs of --files-from: a list of paths, one a line or NUL-separated, from a file or from
// standard input. This is how find, xargs and job schedulers hand a share of a library over.

#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace kolvane {

// Every path of the list in order; empty entries are left out. A path is taken byte for byte
// (no blanks trimmed), so that with `nulSeparated` any name a file system allows can be given.
std::vector<std::string> ReadInputList(std::istream& list, bool nulSeparated);

// `source` "-" is standard input. nullopt when the file cannot be read; `error` says why.
std::optional<std::vector<std::string>> ReadInputList(const std::string& source, bool nulSeparated,
                                                      std::istream& standardInput, std::string& error);

}  // namespace kolvane
