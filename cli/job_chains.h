#pragma once
// Orders the writing files of a plan for parallel conversion. Files that touch one file on disk
// (the same output, or one file's output being another's input) form a chain that must run in
// input order on one worker; chains are independent of one another.

#include <cstddef>
#include <vector>

#include "cli/run_plan.h"

namespace kolvane {

// Each chain holds indexes into `files`, ascending; chains are ordered by their first file.
// Only the files a run takes up appear (MayWriteOutput).
using JobChains = std::vector<std::vector<std::size_t>>;

JobChains GroupIntoChains(const std::vector<PlannedFile>& files);

}  // namespace kolvane
