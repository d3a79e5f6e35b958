#pragma once
// File-system tests and listing on byte-string paths.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kolvane {

// True when the path names a folder that can be entered (made the working directory).
bool FolderExists(const std::string& path);

enum PathKind { PathMissing = 0, PathIsFile = 1, PathIsFolder = -1 };
// What the path names: a file (anything not a folder), a folder, or nothing.
PathKind PathExists(const std::string& path);

// One file on disk, whatever the spelling of the path or the links that lead to it.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

struct FileIdentityHash {
  std::size_t operator()(const FileIdentity& id) const { return std::hash<std::uint64_t>()(id.inode ^ (id.device << 1)); }
};

// The file the path names, links followed; nullopt when it names nothing.
std::optional<FileIdentity> IdentifyFile(const std::string& path);

// Creates the folder and every missing parent. True when the folder exists afterwards.
bool CreateFolderPath(const std::string& path);

// Gives `target` the modification time of `source` (to the nanosecond). A link at `source` is
// followed (the picture's time counts); a link at `target` is not: its own time would change, never
// that of a file it leads to. False when either step fails.
bool CopyModificationTime(const std::string& source, const std::string& target);

// True when `path` was modified after `than` (to the nanosecond), links followed: make's rule for
// a target that is out of date. False when either cannot be examined.
bool ModifiedAfter(const std::string& path, const std::string& than);

// The file manager's natural order: letter case ignored, runs of digits compared by value
// ("img2" before "img10"); names equal that way fall back to byte order.
bool NaturalLess(std::string_view a, std::string_view b);

struct FolderEntry {
  std::string name;
  bool isFolder = false;  // a real folder; a symbolic link to a folder counts as not a folder
};

// The entries of a folder in natural name order, "." and ".." left out. With `includeHidden`
// false, names starting with "." are left out. A folder that cannot be read gives no entries.
std::vector<FolderEntry> ListFolder(const std::string& folder, bool includeHidden = true);

// Joins a folder and a name with one "/" (none added when the folder already ends in one).
std::string JoinPath(std::string_view folder, std::string_view name);

}  // namespace kolvane
