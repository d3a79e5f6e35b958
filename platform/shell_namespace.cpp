/*
 * Builds the browser's namespace from the file system. The root merges the home folder, "/", the
 * volumes found in the mount table and the desktop folder's entries; any other folder is one
 * readdir pass that drops hidden names and sorts what is left naturally. FromEnvironment gathers
 * these places once, and the object keeps them in places_, which nothing here changes afterwards.
 * Attributes and HasSubFolders look at the disk only when asked, and readdir's entry type spares a
 * stat except for links and unknown types.
 */
#include "platform/shell_namespace.h"

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/file_system.h"

namespace kolvane {

namespace {

constexpr std::string_view kMountTablePath = "/proc/self/mounts";
constexpr std::string_view kDesktopKey = "XDG_DESKTOP_DIR=";
constexpr std::string_view kHomeVariable = "$HOME";

bool IsHidden(std::string_view name) { return !name.empty() && name.front() == '.'; }

// Trailing slashes are dropped first, but a lone "/" stays: "/media/u/USB/" gives "USB", "/" gives
// "/", and a name without a slash comes back whole.
std::string_view LastComponent(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool StatIsFolder(const std::string& path) {
  struct stat info{};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Folder and link attributes of a directory entry; the entry type spares a stat for everything
// but symbolic links and file systems that leave the type unknown.
std::uint32_t EntryAttributes(unsigned char type, const std::string& path) {
  if (type == DT_DIR) return ShellFolder;
  // lstat rather than stat, so that a link is seen as a link; a failing lstat gives no attributes,
  // and the entry then counts as a non-folder.
  if (type == DT_UNKNOWN) {
    struct stat info{};
    if (::lstat(path.c_str(), &info) != 0) return 0;
    if (S_ISDIR(info.st_mode)) return ShellFolder;
    if (!S_ISLNK(info.st_mode)) return 0;
    type = DT_LNK;
  }
  // stat follows the link, so a link counts as a folder only when its target is one; a dangling
  // link is a non-folder link.
  if (type == DT_LNK) return ShellLink | (StatIsFolder(path) ? ShellFolder : 0u);
  return 0;
}

// Writing is refused; a dangling link is missing, not protected.
bool IsWriteProtected(const std::string& path) {
  // errno is read only after access has failed; other errors, such as ENOENT for a dangling link,
  // leave the item unprotected.
  return ::access(path.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS || errno == EPERM);
}

bool Wanted(std::uint32_t attributes, ShellContents contents) {
  const bool folder = (attributes & ShellFolder) != 0;
  // Folders keeps only folders, NonFolders only the rest: for a folder under NonFolders, true ==
  // false rejects it.
  return contents == ShellContents::All || folder == (contents == ShellContents::Folders);
}

void SortNaturally(std::vector<ShellItem>& items) {
  std::sort(items.begin(), items.end(),
            [](const ShellItem& a, const ShellItem& b) { return NaturalLess(a.displayName, b.displayName); });
}

std::vector<ShellItem> ListVisibleEntries(const std::string& folder, ShellContents contents) {
  std::vector<ShellItem> items;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return items;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (IsHidden(name)) continue;  // also "." and ".."
    std::string path = JoinPath(folder, name);
    const std::uint32_t attributes = EntryAttributes(entry->d_type, path);
    // The display name is the entry's own name, not the joined path.
    if (Wanted(attributes, contents)) items.push_back({std::move(path), std::string(name), attributes});
  }
  ::closedir(dir);
  SortNaturally(items);
  return items;
}

bool IsOctalDigit(char c) { return c >= '0' && c <= '7'; }

// Undoes the octal escapes (\040 for a blank and so on) of the mount table's fields.
std::string UnescapeMountField(std::string_view field) {
  std::string text;
  for (std::size_t i = 0; i < field.size(); ++i) {
    // An escape needs a backslash and three octal digits; a shorter or non-octal sequence is
    // copied as it stands.
    const bool escape = field[i] == '\\' && i + 4 <= field.size() && IsOctalDigit(field[i + 1]) &&
                        IsOctalDigit(field[i + 2]) && IsOctalDigit(field[i + 3]);
    if (!escape) {
      text += field[i];
      continue;
    }
    // "\040" gives 0*64 + 4*8 + 0 = 32, a blank; i += 3 together with the loop's ++i moves past
    // all four bytes.
    text += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
    i += 3;
  }
  return text;
}

bool IsVolumeMountPoint(std::string_view mountPoint, std::string_view user) {
  // The parent keeps its trailing slash: "/media/u/USB" gives "/media/u/". A mount at "/mnt"
  // itself has the parent "/" and is not a volume, while "/media/cdrom" has "/media/" and is one.
  const std::string_view parent = mountPoint.substr(0, mountPoint.size() - LastComponent(mountPoint).size());
  const std::string userMedia = "/media/" + std::string(user) + "/";
  const std::string userRunMedia = "/run/media/" + std::string(user) + "/";
  return parent == userMedia || parent == userRunMedia || parent == "/media/" || parent == "/mnt/";
}

std::string ReadFile(std::string_view path) {
  std::ifstream in{std::string(path)};
  std::ostringstream text;
  // A file that cannot be opened inserts nothing and yields empty text, so callers then see no
  // mounts and no desktop line.
  text << in.rdbuf();
  return text.str();
}

std::string UserName() {
  // The user database comes before $USER; the name is empty when neither gives one.
  if (const passwd* entry = ::getpwuid(::geteuid())) return entry->pw_name;
  const char* user = std::getenv("USER");
  return user ? user : "";
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The value of XDG_DESKTOP_DIR in user-dirs.dirs: a quoted absolute path or one starting with
// $HOME; empty when the file names none.
std::string DesktopFromUserDirs(const std::string& configFolder, const std::string& home) {
  std::istringstream lines(ReadFile(JoinPath(configFolder, "user-dirs.dirs")));
  std::string line;
  while (std::getline(lines, line)) {
    const auto start = line.find_first_not_of(" \t");
    // Only the first XDG_DESKTOP_DIR line counts: a malformed one returns empty at once instead of
    // looking further.
    if (start == std::string::npos || line.compare(start, kDesktopKey.size(), kDesktopKey) != 0) continue;
    std::string value = line.substr(start + kDesktopKey.size());
    if (value.size() < 2 || value.front() != '"' || value.find('"', 1) == std::string::npos) return {};
    value = value.substr(1, value.find('"', 1) - 1);
    // "$HOME/Desk" with home "/home/u" becomes "/home/u/Desk"; a relative result gives empty, so
    // DesktopFolder falls back to home/Desktop.
    if (value.compare(0, kHomeVariable.size(), kHomeVariable) == 0) value = home + value.substr(kHomeVariable.size());
    return !value.empty() && value.front() == '/' ? value : std::string();
  }
  return {};
}

}  // namespace

ShellNamespace::ShellNamespace(ShellPlaces places) : places_(std::move(places)) {}

ShellNamespace ShellNamespace::FromEnvironment() {
  ShellPlaces places;
  places.home = HomeFolder();
  places.desktop = DesktopFolder(places.home);
  places.volumes = VisibleVolumes(ReadFile(kMountTablePath), UserName());
  return ShellNamespace(std::move(places));
}

std::vector<ShellItem> ShellNamespace::Enumerate(const std::string& folder, ShellContents contents) const {
  // The empty path is the root.
  if (folder.empty()) return RootItems(contents);
  return ListVisibleEntries(folder, contents);
}

std::vector<ShellItem> ShellNamespace::RootItems(ShellContents contents) const {
  std::vector<ShellItem> items;
  if (contents != ShellContents::NonFolders) {
    // A home of "/" is left out because "/" is already listed as the file-system root.
    if (!places_.home.empty() && places_.home != "/" && FolderExists(places_.home)) {
      items.push_back({places_.home, std::string(kHomeName), ShellFolder});
    }
    items.push_back({"/", std::string(kFileSystemName), ShellFolder});
    for (const std::string& volume : places_.volumes) {
      items.push_back({volume, std::string(LastComponent(volume)), ShellFolder});
    }
  }
  if (!places_.desktop.empty()) {
    // contents filters the desktop's entries too, so NonFolders gets only the desktop's files;
    // within each group the natural order of ListVisibleEntries survives the stable partition.
    std::vector<ShellItem> desktop = ListVisibleEntries(places_.desktop, contents);
    // Folders first, then files, each group in the enumeration's order.
    std::stable_partition(desktop.begin(), desktop.end(), [](const ShellItem& item) { return item.IsFolder(); });
    items.insert(items.end(), std::make_move_iterator(desktop.begin()), std::make_move_iterator(desktop.end()));
  }
  return items;
}

std::string ShellNamespace::DisplayName(const std::string& item) const {
  if (item.empty()) return std::string(kRootName);
  // "/" is tested before home, so a home of "/" is shown as the file-system root.
  if (item == "/") return std::string(kFileSystemName);
  if (item == places_.home) return std::string(kHomeName);
  return std::string(LastComponent(item));
}

std::uint32_t ShellNamespace::Attributes(const std::string& item, std::uint32_t wanted) const {
  std::uint32_t attributes = 0;
  if (item.empty()) {
    // The root is always a folder with sub-folders, since "/" is always among its items; no disk
    // access is needed.
    attributes = ShellFolder | ShellHasSubFolders;
  } else {
    struct stat info{};
    // An item that cannot be examined has no attributes, whatever is wanted.
    if (::lstat(item.c_str(), &info) != 0) return 0;
    if (S_ISLNK(info.st_mode)) attributes |= ShellLink;
    if (S_ISDIR(info.st_mode) || (S_ISLNK(info.st_mode) && StatIsFolder(item))) attributes |= ShellFolder;
    // The sub-folder scan reads the directory, so it runs only when asked for and only for
    // folders.
    if ((wanted & ShellHasSubFolders) && (attributes & ShellFolder) && HasSubFolders(item)) {
      attributes |= ShellHasSubFolders;
    }
    if ((wanted & ShellReadOnly) && IsWriteProtected(item)) attributes |= ShellReadOnly;
  }
  // ShellFolder and ShellLink are worked out in any case and dropped here when not wanted.
  return attributes & wanted;
}

bool ShellNamespace::HasSubFolders(const std::string& folder) const {
  if (folder.empty()) return true;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return false;
  bool found = false;
  while (const dirent* entry = ::readdir(dir)) {
    if (IsHidden(entry->d_name)) continue;
    // The scan stops at the first visible folder; a link to a folder counts as one.
    if (EntryAttributes(entry->d_type, JoinPath(folder, entry->d_name)) & ShellFolder) {
      found = true;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

std::string HomeFolder() {
  // An empty $HOME counts as unset.
  if (std::string home = Environment("HOME"); !home.empty()) return home;
  if (const passwd* entry = ::getpwuid(::geteuid())) return entry->pw_dir;
  return {};
}

std::string DesktopFolder(const std::string& home) {
  // $XDG_DESKTOP_DIR is taken as it stands, without the absolute-path check that user-dirs.dirs
  // values get.
  if (std::string desktop = Environment("XDG_DESKTOP_DIR"); !desktop.empty()) return desktop;
  std::string config = Environment("XDG_CONFIG_HOME");
  if (config.empty()) config = JoinPath(home, ".config");
  if (std::string desktop = DesktopFromUserDirs(config, home); !desktop.empty()) return desktop;
  return JoinPath(home, "Desktop");
}

std::vector<std::string> VisibleVolumes(std::string_view mountTable, std::string_view user) {
  std::vector<std::string> volumes;
  std::istringstream lines{std::string(mountTable)};
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string device, mountPoint;
    // Only the first two whitespace-separated fields, device and mount point, are read, and lines
    // with fewer are skipped; escapes are undone after the split because the table escapes blanks
    // inside fields.
    if (!(fields >> device >> mountPoint)) continue;
    mountPoint = UnescapeMountField(mountPoint);
    if (IsHidden(LastComponent(mountPoint)) || !IsVolumeMountPoint(mountPoint, user)) continue;
    // A mount point mounted more than once is listed once, at its first appearance.
    if (std::find(volumes.begin(), volumes.end(), mountPoint) == volumes.end()) volumes.push_back(mountPoint);
  }
  // Sorting is by the last component alone, so "/mnt/b" follows "/media/u/a" whatever their
  // parents are.
  std::sort(volumes.begin(), volumes.end(),
            [](const std::string& a, const std::string& b) { return NaturalLess(LastComponent(a), LastComponent(b)); });
  return volumes;
}

}  // namespace kolvane
