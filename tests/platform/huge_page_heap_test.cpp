#include "platform/huge_page_heap.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/auxv.h>
#include <sys/wait.h>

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
  std::string starts;  // how many times the probe's main was entered
};

// `launcher`: what starts the probe (the dynamic loader, valgrind), empty to start it itself;
// `program`: the probe, or the command that launches it.
ProbeReport RunProbe(const std::string& environment, const std::string& launcher = {},
                     const std::string& arguments = {}, const std::string& program = KOLVANE_HEAP_PROBE_PATH) {
  const std::string command =
      "env -u GLIBC_TUNABLES -u KOLVANE_PROBE_ENTRIES " + environment + " " + launcher + " " + program + " " + arguments;
  FILE* pipe = popen(command.c_str(), "r");
  std::array<char, 512> line{};
  std::array<std::string, 5> lines;
  for (std::string& text : lines) {
    if (pipe && std::fgets(line.data(), line.size(), pipe)) {
      text = line.data();
      if (!text.empty() && text.back() == '\n') text.pop_back();
    }
  }
  if (pipe) pclose(pipe);
  return {lines[0], lines[1], lines[2], lines[3], lines[4]};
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

struct HeapCase {
  const char* environment;
  const char* pages;
  const char* seen;
};
const HeapCase kHeapCases[] = {
    {"", "huge pages", "-"},
    {"GLIBC_TUNABLES=glibc.malloc.arena_max=2", "huge pages", "glibc.malloc.arena_max=2"},
    // The user's own choice stands.
    {"GLIBC_TUNABLES=glibc.malloc.hugetlb=0", "small pages", "glibc.malloc.hugetlb=0"},
};

TEST(HugePageHeap, LargeBuffersAskForHugePagesAndTheEnvironmentIsHandedOnAsGiven) {
  if (kSanitizerAllocator || !KernelOffersHugePages()) GTEST_SKIP() << "no restart in this build or on this kernel";
  for (const HeapCase& c : kHeapCases) {
    SCOPED_TRACE(c.environment);
    const ProbeReport report = RunProbe(c.environment);
    EXPECT_EQ(report.pages, c.pages);
    EXPECT_EQ(report.seen, c.seen);
    EXPECT_EQ(report.marker, "no marker");
    // Started again by its own path: ps, top and pgrep -x still know it by its name.
    EXPECT_EQ(report.name, ProcessNameOf(KOLVANE_HEAP_PROBE_PATH));
    EXPECT_EQ(report.starts, c.pages == std::string("huge pages") ? "2" : "1");
  }
}

// The command on the PATH is a launcher: the program it starts gets the same heap and environment
// at its first start, without loading its libraries a second time.
TEST(HugePageHeap, ALaunchedProgramStartsOnceWithTheHeapItWants) {
  if (kSanitizerAllocator || !KernelOffersHugePages()) GTEST_SKIP() << "no huge pages in this build or on this kernel";
  for (const HeapCase& c : kHeapCases) {
    SCOPED_TRACE(c.environment);
    const ProbeReport report = RunProbe(c.environment, {}, {}, KOLVANE_HEAP_PROBE_LAUNCHER_PATH);
    EXPECT_EQ(report.pages, c.pages);
    EXPECT_EQ(report.seen, c.seen);
    EXPECT_EQ(report.marker, "no marker");
    EXPECT_EQ(report.name, ProcessNameOf(KOLVANE_HEAP_PROBE_PATH));
    EXPECT_EQ(report.starts, "1");
  }
}

TEST(HugePageHeap, ALauncherWithoutItsProgramSaysSoAndFails) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kolvane-lone-launcher";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::filesystem::path lone = folder / "launcher";
  std::filesystem::copy_file(KOLVANE_HEAP_PROBE_LAUNCHER_PATH, lone);
  FILE* pipe = popen((lone.string() + " 2>&1").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::array<char, 512> line{};
  const std::string said = std::fgets(line.data(), line.size(), pipe) ? line.data() : "";
  const int status = pclose(pipe);
  EXPECT_NE(said.find("libexec/kolvane/heap_restart_probe is not installed"), std::string::npos) << said;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
  std::filesystem::remove_all(folder);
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
    EXPECT_EQ(report.starts, "1");
  }
}

}  // namespace
}  // namespace kolvane
