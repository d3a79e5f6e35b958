#include "platform/processor_count.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <thread>

namespace kolvane {

namespace {

namespace fs = std::filesystem;

constexpr const char* kOwnCgroups = "/proc/self/cgroup";
constexpr const char* kUnifiedMount = "/sys/fs/cgroup";
// cgroup v1 keeps the CPU controller in a hierarchy of its own, mounted under one of these names.
constexpr const char* kCpuControllerMounts[] = {"/sys/fs/cgroup/cpu", "/sys/fs/cgroup/cpu,cpuacct"};
// A mask of this many processors is asked first; a larger machine is asked again with room for more.
constexpr int kFirstMaskSize = 1024;
constexpr int kLargestMaskSize = 1 << 16;

std::string FirstLine(const fs::path& path) {
  std::ifstream file(path);
  std::string line;
  std::getline(file, line);
  return line;
}

std::optional<std::int64_t> Number(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (status != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<unsigned> Lower(std::optional<unsigned> a, std::optional<unsigned> b) {
  if (!a) return b;
  if (!b) return a;
  return std::min(*a, *b);
}

unsigned AffinityProcessorCount() {
  for (int size = kFirstMaskSize; size <= kLargestMaskSize; size *= 2) {
    cpu_set_t* mask = CPU_ALLOC(size);
    if (!mask) break;
    const std::size_t bytes = CPU_ALLOC_SIZE(size);
    const bool read = sched_getaffinity(0, bytes, mask) == 0;
    const int error = errno;
    const int count = read ? CPU_COUNT_S(bytes, mask) : 0;
    CPU_FREE(mask);
    if (read) return static_cast<unsigned>(count);
    if (error != EINVAL) break;  // EINVAL: the kernel's mask is larger than this one
  }
  return std::thread::hardware_concurrency();
}

// A group's own quota, in either version's files (a folder holds one kind or the other).
std::optional<unsigned> QuotaOfGroup(const fs::path& folder) {
  const std::string cpuMax = FirstLine(folder / "cpu.max");  // v2: "QUOTA PERIOD" or "max PERIOD"
  if (const std::size_t space = cpuMax.find(' '); space != std::string::npos)
    return ProcessorsOfQuota(std::string_view(cpuMax).substr(0, space), std::string_view(cpuMax).substr(space + 1));
  return ProcessorsOfQuota(FirstLine(folder / "cpu.cfs_quota_us"), FirstLine(folder / "cpu.cfs_period_us"));
}

struct OwnGroups {
  std::optional<std::string> unified;  // the cgroup v2 group
  std::optional<std::string> cpu;      // the cgroup v1 group of the CPU controller
};

// Lines of /proc/self/cgroup are "ID:CONTROLLERS:PATH"; the unified hierarchy's is "0::PATH".
OwnGroups ReadOwnGroups() {
  OwnGroups groups;
  std::ifstream lines(kOwnCgroups);
  for (std::string line; std::getline(lines, line);) {
    const std::size_t first = line.find(':');
    const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos) continue;
    const std::string controllers = "," + line.substr(first + 1, second - first - 1) + ",";
    std::string path = line.substr(second + 1);
    if (line.starts_with("0::")) groups.unified = std::move(path);
    else if (controllers.find(",cpu,") != std::string::npos) groups.cpu = std::move(path);
  }
  return groups;
}

}  // namespace

std::optional<unsigned> ProcessorsOfQuota(std::string_view quota, std::string_view period) {
  const std::optional<std::int64_t> microseconds = Number(quota);
  const std::optional<std::int64_t> per = Number(period);
  if (!microseconds || !per || *microseconds <= 0 || *per <= 0) return std::nullopt;
  const std::int64_t processors = *microseconds / *per + (*microseconds % *per != 0 ? 1 : 0);
  return static_cast<unsigned>(std::min<std::int64_t>(processors, UINT32_MAX));
}

std::optional<unsigned> CgroupProcessorLimit(const std::string& mount, const std::string& group) {
  std::optional<unsigned> lowest;
  // Every level up to the root may set a quota, and the group is held to the lowest of them. Inside
  // a container the group may be named as the host sees it while the container's own group is
  // mounted as the root: the levels that do not exist are passed over.
  for (fs::path level = fs::path(group).lexically_normal().relative_path();; level = level.parent_path()) {
    lowest = Lower(lowest, QuotaOfGroup(fs::path(mount) / level));
    if (level.empty()) break;
  }
  return lowest;
}

unsigned UsableProcessorCount() {
  unsigned processors = AffinityProcessorCount();
  const OwnGroups groups = ReadOwnGroups();
  std::optional<unsigned> quota;
  if (groups.unified) quota = CgroupProcessorLimit(kUnifiedMount, *groups.unified);
  if (groups.cpu)
    for (const char* mount : kCpuControllerMounts) quota = Lower(quota, CgroupProcessorLimit(mount, *groups.cpu));
  if (quota) processors = std::min(processors, *quota);
  return std::max(1u, processors);
}

}  // namespace kolvane
