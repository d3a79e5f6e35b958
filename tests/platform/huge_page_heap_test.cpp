#include "platform/huge_page_heap.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/auxv.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/sanitizer.h"

namespace kolvane {
namespace {

struct ProbeReport {
  std::string pages;   // what a large heap buffer is backed by
  std::string seen;    // the tunables the program and its children see
  std::string marker;
  std::string name;    // the process's name, as ps and pgrep -x see it
};

// `launcher`: what starts the probe (the dynamic loader, valgrind), empty to start it itself.
ProbeReport RunProbe(const std::string& environment, const std::string& launcher = {},
                     const std::string& arguments = {}) {
  const std::string command =
      "env -u GLIBC_TUNABLES " + environment + " " + launcher + " " KOLVANE_HEAP_PROBE_PATH " " + arguments;
  FILE* pipe = popen(command.c_str(), "r");
  std::array<char, 512> line{};
  std::array<std::string, 4> lines;
  for (std::string& text : lines) {
    if (pipe && std::fgets(line.data(), line.size(), pipe)) {
      text = line.data();
      if (!text.empty() && text.back() == '\n') text.pop_back();
    }
  }
  if (pipe) pclose(pipe);
  return {lines[0], lines[1], lines[2], lines[3]};
}

// The name the kernel gives a process started from `path`: its file name, cut to 15 characters.
std::string ProcessNameOf(const std::string& path) {
  return std::filesystem::path(path).filename().string().substr(0, 15);
}

// This process's dynamic loader, as the dynamic linker itself names it.
std::string DynamicLoader() {
  Dl_info loader{};
  if (dladdr(reinterpret_cast<void*>(getauxval(AT_BASE)), &loader) == 0 || !loader.dli_fname) return {};
  return loader.dli_fname;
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
    // Started again by its own path: ps, top and pgrep -x still know it by its name.
    EXPECT_EQ(report.name, ProcessNameOf(KOLVANE_HEAP_PROBE_PATH));
  }
}

// When /proc/self/exe is another program (the dynamic loader started with the program as its
// argument, or valgrind), executing it again would run that program: the loader would take the
// program's first argument for the program to run. The program runs on, once, as it was started.
TEST(HugePageHeap, StartedThroughAnotherProgramItIsNotStartedAgain) {
  if (kSanitizerAllocator || !KernelOffersHugePages()) GTEST_SKIP() << "no restart in this build or on this kernel";
  struct Case {
    const char* name;
    std::string launcher;
  };
  std::vector<Case> cases = {{"the dynamic loader", DynamicLoader()}};
  if (std::filesystem::exists("/usr/bin/valgrind")) cases.push_back({"valgrind", "/usr/bin/valgrind -q"});
  ASSERT_FALSE(cases.front().launcher.empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProbeReport report = RunProbe("", c.launcher, "/bin/echo started-another-program");
    EXPECT_EQ(report.pages, "small pages");
    EXPECT_EQ(report.seen, "-");
    EXPECT_EQ(report.marker, "no marker");
  }
}

}  // namespace
}  // namespace kolvane
