#pragma once
// How many processors the program can keep busy: not the machine's count, but those it may run on
// (taskset, a container's cpuset, a cluster scheduler's share of a node), within the CPU time a
// control group allows it. Each worker holds a picture's memory: workers beyond these processors
// only wait for their turn with it.

#include <optional>
#include <string>
#include <string_view>

namespace kolvane {

// The processors of the affinity mask, fewer when a control group's CPU quota allows fewer; at least 1.
unsigned UsableProcessorCount();

// The processors a quota of `quota` microseconds of CPU time per `period` microseconds keeps busy,
// rounded up (1.5 processors' worth keeps 2 busy part of the time). nullopt for no limit ("max" or
// a negative quota, as cgroup v1 writes it) and for text that is not a quota.
std::optional<unsigned> ProcessorsOfQuota(std::string_view quota, std::string_view period);

// The lowest CPU quota on the way from the control group `group` (a path as /proc/self/cgroup gives
// it, "/" for the root) up to the root of the tree mounted at `mount`: each group's cpu.max (cgroup
// v2), else its cpu.cfs_quota_us and cpu.cfs_period_us (v1). nullopt when none sets one.
std::optional<unsigned> CgroupProcessorLimit(const std::string& mount, const std::string& group);

}  // namespace kolvane
