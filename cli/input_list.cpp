#include "cli/input_list.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "platform/file_system.h"

namespace kolvane {

std::vector<std::string> ReadInputList(std::istream& list, bool nulSeparated) {
  std::vector<std::string> paths;
  const char separator = nulSeparated ? '\0' : '\n';
  for (std::string path; std::getline(list, path, separator);)
    if (!path.empty()) paths.push_back(std::move(path));
  return paths;
}

std::optional<std::vector<std::string>> ReadInputList(const std::string& source, bool nulSeparated,
                                                      std::istream& standardInput, std::string& error) {
  if (source == "-") return ReadInputList(standardInput, nulSeparated);
  if (PathExists(source) == PathIsFolder) {
    error = "the list " + source + " is a folder";
    return std::nullopt;
  }
  std::ifstream file(source, std::ios::binary);
  if (!file) {
    error = "cannot read the list " + source + ": " + std::strerror(errno);
    return std::nullopt;
  }
  std::vector<std::string> paths = ReadInputList(file, nulSeparated);
  if (file.bad()) {
    error = "cannot read the list " + source;
    return std::nullopt;
  }
  return paths;
}

}  // namespace kolvane
