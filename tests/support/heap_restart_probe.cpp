// Reports, one per line: whether a large heap buffer asks the kernel for huge pages (its mapping's
// "hg" flag in /proc/self/smaps), the tunables the program sees after RestartWithHugePageHeap ("-"
// for none), whether the restart's marker was left in the environment, the process's name as ps
// and pgrep see it, and how many times main was entered (a restart enters it twice).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/huge_page_heap.h"

namespace {

constexpr std::size_t kLargeBuffer = std::size_t{64} << 20;
constexpr const char* kEntriesVariable = "KOLVANE_PROBE_ENTRIES";

// Counts this entry in the environment, which an exec hands on.
int CountEntry() {
  const char* before = std::getenv(kEntriesVariable);
  const int entries = (before ? std::atoi(before) : 0) + 1;
  setenv(kEntriesVariable, std::to_string(entries).c_str(), 1);
  return entries;
}

bool MappingAsksForHugePages(const void* address) {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  std::ifstream smaps("/proc/self/smaps");
  bool inside = false;
  for (std::string line; std::getline(smaps, line);) {
    unsigned long start = 0, end = 0;
    if (std::sscanf(line.c_str(), "%lx-%lx ", &start, &end) == 2) {
      inside = start <= at && at < end;
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      return line.find(" hg") != std::string::npos;
    }
  }
  return false;
}

}  // namespace

int main(int, char** argv) {
  const int entries = CountEntry();
  kolvane::RestartWithHugePageHeap(argv);
  void* buffer = std::malloc(kLargeBuffer);
  const bool huge = MappingAsksForHugePages(buffer);
  std::free(buffer);
  const char* seen = std::getenv("GLIBC_TUNABLES");
  std::ifstream comm("/proc/self/comm");
  std::string name;
  std::getline(comm, name);
  std::printf("%s\n%s\n%s\n%s\n%d\n", huge ? "huge pages" : "small pages", seen ? seen : "-",
              std::getenv("KOLVANE_HEAP_RESTARTED") ? "marker left" : "no marker", name.c_str(), entries);
}
