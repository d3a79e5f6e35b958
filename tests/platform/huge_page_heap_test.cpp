#include "platform/huge_page_heap.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include "platform/sanitizer.h"

namespace kolvane {
namespace {

struct ProbeReport {
  std::string pages;  // what a large heap buffer is backed by
  std::string seen;   // the tunables the program and its children see
  std::string marker;
};

ProbeReport RunProbe(const std::string& environment) {
  const std::string command = "env -u GLIBC_TUNABLES " + environment + " " KOLVANE_HEAP_PROBE_PATH;
  FILE* pipe = popen(command.c_str(), "r");
  std::array<char, 512> line{};
  std::array<std::string, 3> lines;
  for (std::string& text : lines) {
    if (pipe && std::fgets(line.data(), line.size(), pipe)) {
      text = line.data();
      if (!text.empty() && text.back() == '\n') text.pop_back();
    }
  }
  if (pipe) pclose(pipe);
  return {lines[0], lines[1], lines[2]};
}

TEST(HugePageHeap, LargeBuffersAskForHugePagesAndTheEnvironmentIsHandedOnAsGiven) {
  if (kSanitizerAllocator || !KernelOffersHugePages()) GTEST_SKIP() << "no restart in this build or on this kernel";
  struct Case {
    const char* environment;
    const char* pages;
    const char* seen;
  };
  const Case cases[] = {
      {"", "huge pages", "-"},
      {"GLIBC_TUNABLES=glibc.malloc.arena_max=2", "huge pages", "glibc.malloc.arena_max=2"},
      // The user's own choice stands.
      {"GLIBC_TUNABLES=glibc.malloc.hugetlb=0", "small pages", "glibc.malloc.hugetlb=0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.environment);
    const ProbeReport report = RunProbe(c.environment);
    EXPECT_EQ(report.pages, c.pages);
    EXPECT_EQ(report.seen, c.seen);
    EXPECT_EQ(report.marker, "no marker");
  }
}

}  // namespace
}  // namespace kolvane
