#include "platform/atomic_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kolvane {
namespace {

namespace fs = std::filesystem;

std::string SystemReason(const std::string& what, const fs::path& path) {
  return what + " \"" + path.string() + "\": " + std::strerror(errno);
}

mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// Follows symbolic links so that the link itself is not replaced by a regular file.
fs::path ResolveTarget(const fs::path& target) {
  std::error_code ec;
  if (fs::is_symlink(fs::symlink_status(target, ec))) {
    fs::path resolved = fs::weakly_canonical(target, ec);
    if (!ec) return resolved;
  }
  return target;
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

}  // namespace

WriteResult WriteFileAtomically(const fs::path& requested, std::string_view bytes) {
  const fs::path target = ResolveTarget(requested);
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::string temp = (folder / ("." + target.filename().string() + ".kolvane-XXXXXX")).string();

  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return {false, SystemReason("cannot create a file in", folder)};

  struct stat existing{};
  const mode_t mode = ::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)
                          ? (existing.st_mode & 07777)
                          : (0666 & ~CurrentUmask());
  WriteResult result;
  if (!WriteAll(fd, bytes) || ::fchmod(fd, mode) != 0 || ::fdatasync(fd) != 0) {
    result.error = SystemReason("cannot write", target);
  }
  if (::close(fd) != 0 && result.error.empty()) result.error = SystemReason("cannot write", target);
  if (result.error.empty() && ::rename(temp.c_str(), target.c_str()) != 0) {
    result.error = SystemReason("cannot replace", target);
  }
  if (!result.error.empty()) {
    ::unlink(temp.c_str());
    return result;
  }
  result.ok = true;
  return result;
}

}  // namespace kolvane
