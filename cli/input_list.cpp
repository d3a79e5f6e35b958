/*
 * Reads a --files-from list into its entries. The stream overload splits at newline or NUL and
 * refuses a newline list holding a NUL. The source overload reads standard input or a named file,
 * refuses folders and files it cannot open or read, and puts the list's name before any error.
 */
#include "cli/input_list.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "platform/file_system.h"

namespace kolvane {

std::optional<std::vector<std::string>> ReadInputList(std::istream& list, bool nulSeparated, std::string& error) {
  std::vector<std::string> entries;
  const char separator = nulSeparated ? '\0' : '\n';
  // A last entry with no separator after it is still read, and an empty stream gives an empty
  // list.
  for (std::string entry; std::getline(list, entry, separator);) {
    if (entry.find('\0') != std::string::npos) {
      error = "line " + std::to_string(entries.size() + 1) +
              " holds a NUL character: a list whose entries end in NUL is read with -0 (--null)";
      return std::nullopt;
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::optional<std::vector<std::string>> ReadInputList(const std::string& source, bool nulSeparated,
                                                      std::istream& standardInput, std::string& error) {
  const std::string named = source == "-" ? "the list on standard input" : "the list " + source;
  std::optional<std::vector<std::string>> entries;
  if (source == "-") {
    entries = ReadInputList(standardInput, nulSeparated, error);
  } else {
    // Checked before opening, so that a folder gets a message of its own rather than a read error.
    if (PathExists(source) == PathIsFolder) {
      error = named + " is a folder";
      return std::nullopt;
    }
    std::ifstream file(source, std::ios::binary);
    if (!file) {
      error = "cannot read " + named + ": " + std::strerror(errno);
      return std::nullopt;
    }
    entries = ReadInputList(file, nulSeparated, error);
    if (entries && file.bad()) {
      error = "cannot read " + named;
      return std::nullopt;
    }
  }
  if (!entries) error = named + ": " + error;
  return entries;
}

}  // namespace kolvane
