#include "platform/mapped_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace kolvane {

namespace {

// Reading a mapped page past the end of a file that was truncated raises SIGBUS. The handler
// replaces the whole mapping by zero pages and marks it, so the reader goes on and its caller
// can tell. The slots are plain atomics because the handler may only touch lock-free state.
constexpr std::size_t kGuardSlots = 256;

struct GuardSlot {
  std::atomic<std::uintptr_t> begin{0};
  std::atomic<std::uintptr_t> end{0};
  std::atomic<bool> hit{false};
};

std::array<GuardSlot, kGuardSlots> guardSlots;
struct sigaction previousBusAction {};

void ChainToPrevious(int signal, siginfo_t* info, void* context) {
  if (previousBusAction.sa_flags & SA_SIGINFO) {
    if (previousBusAction.sa_sigaction) previousBusAction.sa_sigaction(signal, info, context);
    return;
  }
  if (previousBusAction.sa_handler == SIG_IGN) return;
  if (previousBusAction.sa_handler == SIG_DFL) {
    // Returning re-runs the faulting access, which now ends the process as it would have.
    ::signal(signal, SIG_DFL);
    return;
  }
  previousBusAction.sa_handler(signal);
}

void OnBusError(int signal, siginfo_t* info, void* context) {
  const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
  for (GuardSlot& slot : guardSlots) {
    const std::uintptr_t begin = slot.begin.load();
    const std::uintptr_t end = slot.end.load();
    if (begin == 0 || address < begin || address >= end) continue;
    const int savedErrno = errno;
    ::mmap(reinterpret_cast<void*>(begin), end - begin, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    errno = savedErrno;
    slot.hit.store(true);
    return;
  }
  ChainToPrevious(signal, info, context);
}

void InstallBusHandler() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &previousBusAction);
  });
}

int GuardMapping(void* data, std::size_t size) {
  InstallBusHandler();
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  for (std::size_t i = 0; i < kGuardSlots; ++i) {
    std::uintptr_t expected = 0;
    if (guardSlots[i].begin.compare_exchange_strong(expected, begin)) {
      guardSlots[i].hit.store(false);
      guardSlots[i].end.store(begin + size);
      return static_cast<int>(i);
    }
  }
  return -1;  // more mappings at once than slots: this one is read unguarded
}

void ReleaseGuard(int slot) {
  if (slot < 0) return;
  guardSlots[slot].end.store(0);
  guardSlots[slot].begin.store(0);
}

std::string SystemReason(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

}  // namespace

std::unique_ptr<MappedFile> MappedFile::Open(const std::filesystem::path& path, std::uint64_t maxBytes,
                                             std::string& reason, FinalLink link) {
  const int noFollow = link == FinalLink::Refuse ? O_NOFOLLOW : 0;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | noFollow);
  if (fd < 0) {
    reason = SystemReason("cannot open");
    return nullptr;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    reason = SystemReason("cannot read");
  } else if (!S_ISREG(info.st_mode)) {
    reason = "not a regular file";
  } else if (info.st_size == 0) {
    reason = "empty file";
  } else if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
    reason = "larger than " + std::to_string(maxBytes >> 20) + " MB, the largest file read";
  } else {
    const auto size = static_cast<std::size_t>(info.st_size);
    void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (data == MAP_FAILED) {
      reason = SystemReason("cannot read");
    } else {
      ::close(fd);  // the mapping keeps the file
      ::madvise(data, size, MADV_SEQUENTIAL);
      return std::unique_ptr<MappedFile>(new MappedFile(data, size));
    }
  }
  ::close(fd);
  return nullptr;
}

MappedFile::MappedFile(void* data, std::size_t size) : data_(data), size_(size), guardSlot_(GuardMapping(data, size)) {}

MappedFile::~MappedFile() {
  ReleaseGuard(guardSlot_);
  ::munmap(data_, size_);
}

bool MappedFile::Changed() const { return guardSlot_ >= 0 && guardSlots[guardSlot_].hit.load(); }

}  // namespace kolvane
