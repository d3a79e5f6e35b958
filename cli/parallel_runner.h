#pragma once
// Converts the files of a plan on the run engine: everything was decided ahead (the plan), so
// each file the run reaches is written, or reported, as the plan says. A file that cannot be
// read or converted fails alone; the run goes on.

#include <cstddef>
#include <functional>
#include <vector>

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

  // Reports each file of `files` that may write (MayWriteOutput) to `reporter` in plan order; the
  // others were reported when planned. Returns the number of those files not taken up.
  std::size_t Run(const std::vector<PlannedFile>& files, ProgressReporter& reporter);

 private:
  const ConversionSettings& settings_;
  const JpegParameters& jpeg_;
  unsigned workers_;
  std::function<bool()> stopRequested_;
};

}  // namespace kolvane
