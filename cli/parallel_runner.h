#pragma once
// Converts the writing files of a plan with several workers, each with its own pipeline. Files
// of one chain (see job_chains.h) run in input order on one worker, so the output files are byte
// for byte those of a run with one worker. The files under way share a memory budget.

#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "cli/job_chains.h"
#include "cli/memory_budget.h"
#include "cli/progress_reporter.h"
#include "cli/run_plan.h"
#include "settings/conversion_settings.h"
#include "settings/jpeg_parameters.h"

namespace kolvane {

class ParallelRunner {
 public:
  // `stopRequested` is polled before each file: once true, no new file is taken up.
  ParallelRunner(const ConversionSettings& settings, const JpegParameters& jpeg, unsigned workers,
                 std::function<bool()> stopRequested);

  // Reports each file to `reporter` as it ends. Returns the number of files not taken up.
  std::size_t Run(const std::vector<PlannedFile>& files, const JobChains& chains, ProgressReporter& reporter);

 private:
  void Work(const std::vector<PlannedFile>& files, const JobChains& chains, ProgressReporter& reporter);
  std::optional<std::size_t> TakeChain(const JobChains& chains);
  bool StartFile();  // false once a stop is requested

  const ConversionSettings& settings_;
  const JpegParameters& jpeg_;
  unsigned workers_;
  std::function<bool()> stopRequested_;
  MemoryBudget budget_;
  std::mutex queueMutex_;
  std::size_t nextChain_ = 0;
  std::size_t started_ = 0;  // files taken up, guarded by queueMutex_
};

}  // namespace kolvane
