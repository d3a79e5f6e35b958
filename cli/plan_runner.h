#pragma once
// Converts the files of a plan on the run engine: everything was decided ahead (the plan), so
// each file the run reaches is written, or reported, as the plan says. A file that cannot be
// read, converted or written fails alone and the run goes on, unless its output could not be
// written for want of room (a full disk, a used-up quota, a read-only file system): then no
// later file is taken up.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "cli/progress_reporter.h"
#include "cli/run_plan.h"
#include "engine/run/run_policy.h"
#include "settings/conversion_settings.h"
#include "settings/jpeg_parameters.h"

namespace kolvane {

struct RunnerResult {
  std::size_t notTakenUp = 0;  // files that may write that the run never took up
  std::string stoppedBecause;  // the system's reason when a full or read-only disk ended the run
};

class PlanRunner {
 public:
  // `stopRequested` is polled before each file: once true, no new file is taken up. `writer`
  // empty writes the outputs with WriteFileAtomically.
  PlanRunner(const ConversionSettings& settings, const JpegParameters& jpeg, unsigned workers,
                 std::function<bool()> stopRequested, OutputWriter writer = {});

  // Reports each file of `files` that may write (MayWriteOutput) to `reporter` in plan order; the
  // others were reported when planned. Files left when a full disk ended the run are reported
  // once, together.
  RunnerResult Run(const std::vector<PlannedFile>& files, ProgressReporter& reporter);

 private:
  const ConversionSettings& settings_;
  const JpegParameters& jpeg_;
  unsigned workers_;
  std::function<bool()> stopRequested_;
  OutputWriter writer_;
};

}  // namespace kolvane
