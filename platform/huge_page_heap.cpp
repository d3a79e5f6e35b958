#include "platform/huge_page_heap.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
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

void RestartWithHugePageHeap(char** argv) {
  if (const char* saved = std::getenv(kRestartVariable)) {
    RestoreTunables(saved);
    return;
  }
  if (kSanitizerAllocator || !KernelOffersHugePages()) return;
  const char* tunables = std::getenv(kTunablesVariable);
  const std::string existing = tunables ? tunables : "";
  if (existing.find(kHugePageTunable) != std::string::npos) return;

  const std::string saved = tunables ? "=" + existing : kNoTunables;
  const std::string wanted = existing.empty() ? kHugePagesOnRequest : existing + ":" + kHugePagesOnRequest;
  setenv(kRestartVariable, saved.c_str(), 1);
  setenv(kTunablesVariable, wanted.c_str(), 1);
  execv("/proc/self/exe", argv);
  RestoreTunables(saved.c_str());  // still this process: go on with the heap as it is
}

}  // namespace kolvane
