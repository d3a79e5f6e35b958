#pragma once
// The namespace the browser shows. Its root ("Desktop", the empty path) holds the files of the
// user's desktop folder and, as folders, the home folder, the file-system root "/", the mounted
// volumes the user can see and the desktop folder's own sub-folders, in that order. Every other
// item is known by its absolute path, which is also its parsing name.
//
// Enumeration never lists hidden entries (names starting with ".") and returns entries in the file
// manager's natural, letter-case-insensitive order; its callers add no sorting of their own.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kolvane {

enum ShellAttribute : std::uint32_t {
  ShellFolder = 1u << 0,         // a folder, or a symbolic link to one
  ShellHasSubFolders = 1u << 1,  // holds at least one visible folder
  ShellLink = 1u << 2,           // a symbolic link
  ShellReadOnly = 1u << 3,       // the user may not write it
};

enum class ShellContents { Folders, NonFolders, All };

struct ShellItem {
  std::string path;         // absolute path
  std::string displayName;  // the name shown for the item where it was enumerated
  std::uint32_t attributes = 0;  // ShellFolder and ShellLink only; ask Attributes() for the rest

  bool IsFolder() const { return (attributes & ShellFolder) != 0; }
  bool IsLink() const { return (attributes & ShellLink) != 0; }
};

// Where the root's items come from.
struct ShellPlaces {
  std::string home;
  std::string desktop;
  std::vector<std::string> volumes;  // mount points, in the order they are shown
};

class ShellNamespace {
 public:
  static constexpr std::string_view kRootName = "Desktop";
  static constexpr std::string_view kHomeName = "Home";
  static constexpr std::string_view kFileSystemName = "File System";

  explicit ShellNamespace(ShellPlaces places);
  // The places of the running user: $HOME, the desktop folder ($XDG_DESKTOP_DIR, else the one
  // named in user-dirs.dirs, else ~/Desktop) and the volumes mounted now.
  static ShellNamespace FromEnvironment();

  const ShellPlaces& Places() const { return places_; }

  // The items of `folder` ("" for the root). A folder that cannot be read gives none.
  // Costs one directory read; an entry is examined further only when its directory entry does not
  // tell its type (symbolic links, some file systems).
  std::vector<ShellItem> Enumerate(const std::string& folder, ShellContents contents) const;

  // The normal display name: "Desktop" for the root, "File System" for "/", "Home" for the home
  // folder, else the last path component.
  std::string DisplayName(const std::string& item) const;
  // The parsing name: the absolute path ("" for the root).
  static std::string ParsingName(const std::string& item) { return item; }
  // The file-system folder whose changes change the item's contents: the desktop folder for the
  // root (its files and sub-folders; the places beside them seldom change), else the item itself.
  std::string ContentsFolder(const std::string& item) const { return item.empty() ? places_.desktop : item; }

  // The attributes of `wanted` that the item has. ShellHasSubFolders reads the folder until it
  // meets its first visible sub-folder; ShellReadOnly asks the file system for write access.
  std::uint32_t Attributes(const std::string& item, std::uint32_t wanted) const;
  bool HasSubFolders(const std::string& folder) const;

 private:
  std::vector<ShellItem> RootItems(ShellContents contents) const;

  ShellPlaces places_;
};

// The home folder: $HOME, else the user database's entry.
std::string HomeFolder();
// The desktop folder for a home folder: $XDG_DESKTOP_DIR, else the XDG_DESKTOP_DIR line of
// user-dirs.dirs in the configuration folder ($XDG_CONFIG_HOME or ~/.config), else home/Desktop.
std::string DesktopFolder(const std::string& home);
// The volumes a user sees in a mount table (the text of /proc/self/mounts): mount points below
// /media/<user>/, /run/media/<user>/ and /mnt/, without hidden ones, in natural order.
std::vector<std::string> VisibleVolumes(std::string_view mountTable, std::string_view user);

}  // namespace kolvane
