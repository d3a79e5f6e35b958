#include "platform/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace kolvane {
namespace {

namespace fs = std::filesystem;

// Temporary files are named ".NAME.kolvane-XXXXXX" beside the target NAME.
constexpr std::string_view kTempMarker = ".kolvane-";
constexpr std::size_t kTempSuffixLength = 6;  // the XXXXXX that mkostemp fills in

std::string SystemReason(const std::string& what, const fs::path& path) {
  return what + " \"" + path.string() + "\": " + std::strerror(errno);
}

// Notes what failed with the system's reason, unless an earlier step failed already.
void Fail(WriteResult& result, const std::string& what, const fs::path& path) {
  if (!result.error.empty()) return;
  result.systemError = errno;
  result.error = SystemReason(what, path);
}

mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

fs::path FolderOf(const fs::path& path) { return path.has_parent_path() ? path.parent_path() : fs::path("."); }

// The kernel's protected-symlinks rule: in a sticky folder that everyone may write to, a link is
// followed only when it belongs to the follower or to the folder's owner.
bool MayFollowLink(const struct stat& link, const struct stat& folder) {
  const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
  return !shared || link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

// As many links as the kernel follows in one path.
constexpr int kMaxLinksFollowed = 40;

struct ResolvedTarget {
  fs::path path;         // the file to replace: no symbolic link, or one that cannot be followed
  fs::path refusedLink;  // set when a link on the way may not be followed
};

// Follows symbolic links so that the link itself is not replaced by a regular file. Each link of a
// chain is checked where it lies; the folders on the way are left to the kernel's own walk. A link
// that no one else may replace in its folder cannot change between this check and the write.
ResolvedTarget ResolveTarget(const fs::path& target) {
  fs::path current = target;
  for (int followed = 0; followed < kMaxLinksFollowed; ++followed) {
    struct stat link {};
    if (::lstat(current.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return {current, {}};
    const fs::path folder = FolderOf(current);
    struct stat folderInfo {};
    if (::stat(folder.c_str(), &folderInfo) != 0) return {current, {}};
    if (!MayFollowLink(link, folderInfo)) return {current, current};
    std::error_code ec;
    const fs::path to = fs::read_symlink(current, ec);
    if (ec) return {current, {}};
    current = to.is_absolute() ? to : folder / to;
  }
  return {target, {}};  // a loop: the link itself is replaced
}

std::string LinkRefusalText(const fs::path& link) {
  return "\"" + link.string() + "\" " + std::string(kLinkNotFollowed);
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// The target a temporary file was made for, or empty when the name is not one of ours.
std::string TargetOfTempName(const std::string& name) {
  if (name.size() < 1 + kTempMarker.size() + kTempSuffixLength || name[0] != '.') return {};
  const std::size_t marker = name.size() - kTempSuffixLength - kTempMarker.size();
  if (name.compare(marker, kTempMarker.size(), kTempMarker) != 0) return {};
  return name.substr(1, marker - 1);
}

// Temporary files found in each folder, by target name. A folder is listed once per process, when
// the first file is written into it, so that writing many files into a large folder stays linear.
class LeftoverIndex {
 public:
  std::vector<fs::path> TakeFor(const fs::path& folder, const std::string& targetName) {
    std::lock_guard lock(mutex_);
    const std::string key = folder.string();
    auto listed = folders_.find(key);
    if (listed == folders_.end()) listed = folders_.emplace(key, List(folder)).first;
    std::vector<fs::path> found;
    if (const auto entry = listed->second.find(targetName); entry != listed->second.end()) {
      found = std::move(entry->second);
      listed->second.erase(entry);
    }
    return found;
  }

 private:
  using ByTarget = std::unordered_map<std::string, std::vector<fs::path>>;

  static ByTarget List(const fs::path& folder) {
    ByTarget byTarget;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return byTarget;
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (std::string target = TargetOfTempName(name); !target.empty())
        byTarget[std::move(target)].push_back(folder / name);
    }
    ::closedir(dir);
    return byTarget;
  }

  std::mutex mutex_;
  std::unordered_map<std::string, ByTarget> folders_;
};

// A writer holds a lock on its temporary file until it is renamed; a file nobody holds is what a
// killed writer left behind.
void RemoveDeadLeftovers(const fs::path& folder, const std::string& targetName) {
  static LeftoverIndex index;
  for (const fs::path& leftover : index.TakeFor(folder, targetName)) {
    const int fd = ::open(leftover.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
      ::unlink(leftover.c_str());
    ::close(fd);
  }
}

}  // namespace

bool NoRoomForMoreFiles(const WriteResult& result) {
  return result.systemError == ENOSPC || result.systemError == EDQUOT || result.systemError == EROFS;
}

std::string LinkRefusal(const fs::path& target) {
  const ResolvedTarget resolved = ResolveTarget(target);
  return resolved.refusedLink.empty() ? std::string() : LinkRefusalText(resolved.refusedLink);
}

WriteResult WriteFileAtomically(const fs::path& requested, std::string_view bytes, Durability durability) {
  WriteResult result;
  const ResolvedTarget resolved = ResolveTarget(requested);
  if (!resolved.refusedLink.empty()) {
    result.linkRefused = true;
    result.error = LinkRefusalText(resolved.refusedLink);
    return result;
  }
  const fs::path& target = resolved.path;
  const fs::path folder = FolderOf(target);
  const std::string targetName = target.filename().string();
  RemoveDeadLeftovers(folder, targetName);
  std::string temp = (folder / ("." + targetName + std::string(kTempMarker) + "XXXXXX")).string();

  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    Fail(result, "cannot create a file in", folder);
    return result;
  }
  ::flock(fd, LOCK_EX);  // released when closed

  // Not following a link: one put there since the target was resolved is replaced, never its file.
  struct stat existing{};
  const bool replaces = ::lstat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode);
  const mode_t mode = replaces ? (existing.st_mode & 07777) : (0666 & ~CurrentUmask());
  const bool sync = replaces || durability == Durability::SyncNow;
  if (!WriteAll(fd, bytes) || ::fchmod(fd, mode) != 0 || (sync && ::fdatasync(fd) != 0))
    Fail(result, "cannot write", target);
  if (result.error.empty() && ::rename(temp.c_str(), target.c_str()) != 0) Fail(result, "cannot replace", target);
  if (!result.error.empty()) ::unlink(temp.c_str());
  if (::close(fd) != 0) Fail(result, "cannot write", target);
  result.ok = result.error.empty();
  if (result.ok) result.file = target;
  return result;
}

}  // namespace kolvane
