#include "platform/huge_page_heap.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "platform/sanitizer.h"

namespace kolvane {

namespace {

constexpr const char* kTunablesVariable = "GLIBC_TUNABLES";
constexpr const char* kHugePageTunable = "glibc.malloc.hugetlb";
constexpr const char* kHugePagesOnRequest = "glibc.malloc.hugetlb=1";
// Set only across the second start: holds the tunables the user had ("=" + value), or "-" for none.
constexpr const char* kRestartVariable = "KOLVANE_HEAP_RESTARTED";
constexpr const char* kNoTunables = "-";

constexpr const char* kOwnExecutable = "/proc/self/exe";

struct FileId {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileId&) const = default;
};

std::optional<FileId> IdOf(const char* path) {
  struct stat info {};
  if (::stat(path, &info) != 0) return std::nullopt;
  return FileId{info.st_dev, info.st_ino};
}

// The file this code was loaded from, by the device and inode /proc/self/maps gives its mapping.
std::optional<FileId> FileOfThisCode() {
  const auto at = reinterpret_cast<std::uintptr_t>(&FileOfThisCode);
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    unsigned long start = 0, end = 0, inode = 0;
    unsigned major = 0, minor = 0;
    if (std::sscanf(line.c_str(), "%lx-%lx %*s %*s %x:%x %lu", &start, &end, &major, &minor, &inode) == 5 &&
        start <= at && at < end)
      return FileId{makedev(major, minor), static_cast<ino_t>(inode)};
  }
  return std::nullopt;
}

// The path of the program's own file, when /proc/self/exe is that file. It is another program's when
// the dynamic loader was started with the program as its argument (executing it again would run the
// loader on the program's arguments) or a tool such as valgrind runs the program (which names the
// program at /proc/self/exe, but not to stat).
std::optional<std::string> OwnProgramFile() {
  std::array<char, 4096> path{};
  const ssize_t length = ::readlink(kOwnExecutable, path.data(), path.size() - 1);
  if (length <= 0) return std::nullopt;
  const std::string resolved(path.data(), static_cast<std::size_t>(length));
  const std::optional<FileId> code = FileOfThisCode();
  // A program file replaced or deleted since the start ("... (deleted)") is not started again either.
  if (!code || IdOf(kOwnExecutable) != code || IdOf(resolved.c_str()) != code) return std::nullopt;
  return resolved;
}

void RestoreTunables(const char* saved) {
  if (saved[0] == '=') {
    setenv(kTunablesVariable, saved + 1, 1);
  } else {
    unsetenv(kTunablesVariable);
  }
  unsetenv(kRestartVariable);
}

}  // namespace

bool KernelOffersHugePages() {
  std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string modes;
  std::getline(setting, modes);
  return modes.find("[always]") != std::string::npos || modes.find("[madvise]") != std::string::npos;
}

namespace {

// The tunables to start a program with, when huge pages are for this process to ask for: the
// kernel offers them, no sanitizer's allocator stands in for glibc's, and the user's own tunables
// do not choose already.
std::optional<std::string> TunablesWithHugePages() {
  if (kSanitizerAllocator || !KernelOffersHugePages()) return std::nullopt;
  const char* tunables = std::getenv(kTunablesVariable);
  const std::string existing = tunables ? tunables : "";
  if (existing.find(kHugePageTunable) != std::string::npos) return std::nullopt;
  return existing.empty() ? kHugePagesOnRequest : existing + ":" + kHugePagesOnRequest;
}

// Executes `program` with `tunables`, the user's own kept aside for it to restore.
void ExecuteWithTunables(const std::string& program, const std::string& tunables, char** argv) {
  const char* own = std::getenv(kTunablesVariable);
  const std::string saved = own ? "=" + std::string(own) : kNoTunables;
  setenv(kRestartVariable, saved.c_str(), 1);
  setenv(kTunablesVariable, tunables.c_str(), 1);
  // By its path, not /proc/self/exe, so the process keeps its name (ps, pgrep -x, top); argv[0] as given.
  execv(program.c_str(), argv);
  const int failure = errno;
  RestoreTunables(saved.c_str());  // still this process: go on with the heap as it is
  errno = failure;
}

}  // namespace

void RestartWithHugePageHeap(char** argv) {
  if (const char* saved = std::getenv(kRestartVariable)) {
    RestoreTunables(saved);
    return;
  }
  const std::optional<std::string> tunables = TunablesWithHugePages();
  if (!tunables) return;
  const std::optional<std::string> program = OwnProgramFile();
  if (!program) return;
  ExecuteWithTunables(*program, *tunables, argv);
}

void ExecuteWithHugePageHeap(const std::string& program, char** argv) {
  if (const std::optional<std::string> tunables = TunablesWithHugePages()) {
    ExecuteWithTunables(program, *tunables, argv);
  } else {
    execv(program.c_str(), argv);
  }
}

}  // namespace kolvane
