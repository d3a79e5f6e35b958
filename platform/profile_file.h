#pragma once
// A profile (INI) file read and written the way the platform's private-profile functions do it:
// "[Section]" lines start sections, "key=value" lines hold values, names match without regard
// to letter case, blanks around names and values do not count, and a value enclosed in a pair
// of double quotes reads without them. Writing changes only the line of the value written;
// every other byte of the file (comments, unknown sections and keys, blank lines, line ends)
// is kept as it was.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/atomic_file.h"

namespace kolvane {

enum class ProfileReadStatus {
  Loaded,
  Missing,     // no such file (nor folder on the way): reads as an empty file
  Unreadable,  // exists but cannot be read: not a regular file, no permission, too large, I/O error
};

struct ProfileReadResult {
  ProfileReadStatus status = ProfileReadStatus::Missing;
  std::string error;  // what failed, with the system's reason (Unreadable only)
};

class ProfileFile {
 public:
  // Profile files are small; anything larger is not one and is refused as unreadable rather than
  // read into memory.
  static constexpr std::size_t kMaxFileBytes = 16u << 20;

  ProfileFile() = default;
  explicit ProfileFile(std::string text) : text_(std::move(text)) {}

  // Replaces the contents with the file at `path`. Any bytes are accepted; lines that are neither
  // section headers nor "key=value" lines are kept but never read. On Missing and Unreadable the
  // contents are empty.
  ProfileReadResult Load(const std::filesystem::path& path);

  // The value of the first line holding `key` in a section named `section`; nullopt when there is
  // none (callers supply their own fallback).
  std::optional<std::string> Get(std::string_view section, std::string_view key) const;

  // Puts `value` into the line Get reads; a missing key is added after the last key line of the
  // first section of that name, a missing section at the end of the file. LF in the value (and a CR
  // just before it) becomes a space, as a value is one line; a lone CR is kept. A value with blanks at either end, or enclosed in double
  // quotes, is written within quotes so that Get returns it unchanged. Names must not contain
  // "=" (keys) or "]" (sections), nor begin with "[" or ";".
  void Set(std::string_view section, std::string_view key, std::string_view value);

  // The file's bytes as they would be saved.
  const std::string& Text() const { return text_; }

  // Writes Text() to `path`, replacing the file as a whole.
  WriteResult Save(const std::filesystem::path& path) const;

 private:
  std::string text_;
};

}  // namespace kolvane
