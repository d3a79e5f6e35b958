/*
 * Written collects the parent folders of written files under a mutex; SyncAll swaps the set out
 * under the lock, so writers can go on adding, then syncs each file system once by device.
 */
#include "platform/output_sync.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kolvane {

void OutputSync::Written(const std::filesystem::path& file) {
  // A bare file name was written in the working directory.
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
  std::lock_guard lock(mutex_);
  folders_.insert(folder.string());
}

std::string OutputSync::SyncAll() {
  std::set<std::string> folders;
  {
    std::lock_guard lock(mutex_);
    folders.swap(folders_);
  }
  std::set<dev_t> synced;
  std::string error;
  for (const std::string& folder : folders) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0) {
      if (error.empty()) error = "cannot sync \"" + folder + "\": " + std::strerror(errno);
    } else if (synced.insert(info.st_dev).second && ::syncfs(fd) != 0 && error.empty()) {
      error = "cannot sync \"" + folder + "\": " + std::strerror(errno);
    }
    if (fd >= 0) ::close(fd);
  }
  return error;
}

}  // namespace kolvane
