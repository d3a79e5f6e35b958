#include "platform/processor_count.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <filesystem>
#include <map>
#include <thread>

#include "support/test_support.h"

namespace kolvane {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::WriteText;

TEST(ProcessorCount, QuotaTextGivesTheProcessorsItKeepsBusy) {
  struct Case {
    const char* quota;
    const char* period;
    std::optional<unsigned> processors;
  };
  const Case cases[] = {
      {"max", "100000", std::nullopt},  // cgroup v2: no limit
      {"-1", "100000", std::nullopt},   // cgroup v1: no limit
      {"100000", "100000", 1u},
      {"400000", "100000", 4u},
      {"150000", "100000", 2u},  // a part of a processor keeps one more busy part of the time
      {"20000", "100000", 1u},
      {"250000", "50000", 5u},
      {"1000", "0", std::nullopt},
      {"abc", "100000", std::nullopt},
      {"100000 ", "100000", std::nullopt},
      {"", "", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ProcessorsOfQuota(c.quota, c.period), c.processors) << c.quota << " / " << c.period;
}

TEST(ProcessorCount, AGroupIsHeldToTheLowestQuotaOnItsWayToTheRoot) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> files;  // relative to the mount
    const char* group;
    std::optional<unsigned> processors;
  };
  const std::vector<Case> cases = {
      {"no quota anywhere", {{"cpu.max", "max 100000"}, {"a/cpu.max", "max 100000"}}, "/a", std::nullopt},
      {"the group's own", {{"a/b/cpu.max", "300000 100000"}}, "/a/b", 3u},
      {"a parent's, lower than the group's", {{"a/cpu.max", "200000 100000"}, {"a/b/cpu.max", "800000 100000"}}, "/a/b", 2u},
      {"the root's", {{"cpu.max", "100000 100000"}, {"a/cpu.max", "max 100000"}}, "/a", 1u},
      // A container sees its own group as the root, named as the host names it.
      {"a container's", {{"cpu.max", "250000 100000"}}, "/system.slice/docker-1f3c.scope", 3u},
      {"cgroup v1", {{"cpu.cfs_quota_us", "-1"}, {"cpu.cfs_period_us", "100000"},
                     {"batch/cpu.cfs_quota_us", "150000"}, {"batch/cpu.cfs_period_us", "100000"}}, "/batch", 2u},
      {"the root only", {{"cpu.max", "400000 100000"}}, "/", 4u},
  };
  for (const Case& c : cases) {
    TempDir mount;
    for (const auto& [file, text] : c.files) {
      fs::create_directories((mount / file).parent_path());
      WriteText(mount / file, text + "\n");
    }
    EXPECT_EQ(CgroupProcessorLimit(mount.path().string(), c.group), c.processors) << c.name;
  }
}

// As under `taskset -c N`: the machine's other processors are not the program's to use.
TEST(ProcessorCount, OnlyTheProcessorsOfTheAffinityMaskCount) {
  cpu_set_t allowed;
  ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
  int first = 0;
  while (!CPU_ISSET(first, &allowed)) ++first;
  unsigned pinned = 0;
  std::thread([&] {  // the mask is the thread's own: the test's thread keeps its processors
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    pinned = UsableProcessorCount();
  }).join();
  EXPECT_EQ(pinned, 1u);
  EXPECT_GE(UsableProcessorCount(), 1u);
}

}  // namespace
}  // namespace kolvane
