#pragma once
// The inputs of --files-from: a list of paths, one a line or NUL-separated, from a file or from
// standard input. This is how find, xargs and job schedulers hand a share of a library over.

#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace kolvane {

// Every entry of the list in order. A path is taken byte for byte (no blanks trimmed), so that with
// `nulSeparated` any name a file system allows can be given. An empty entry (a blank line) is kept
// as an empty string: it gives no file, but holds its place in the list (see PlanRequest::listed).
// nullopt when a line holds a NUL character: the list was written NUL-separated and read by line,
// where the name of one file would end at the NUL and another's be taken for it; `error` says so.
std::optional<std::vector<std::string>> ReadInputList(std::istream& list, bool nulSeparated, std::string& error);

// `source` "-" is standard input. nullopt when the file cannot be read; `error` says why.
std::optional<std::vector<std::string>> ReadInputList(const std::string& source, bool nulSeparated,
                                                      std::istream& standardInput, std::string& error);

}  // namespace kolvane
