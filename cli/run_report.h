#pragma once
// The run report of --report: JSON Lines, one object for each input as it is settled, then one
// summary object. Each line is flushed as it is written, so that the report of a run that was
// killed is whole up to its last settled file. Paths are written by JsonBytesField: a path that is
// not UTF-8 has its exact bytes in base64 beside it.

#include <chrono>
#include <cstddef>
#include <iosfwd>
#include <string_view>

#include "cli/progress_reporter.h"
#include "cli/run_plan.h"

namespace kolvane {

// The statuses of a file.
inline constexpr std::string_view kReportConverted = "converted";
inline constexpr std::string_view kReportDamaged = "damaged";  // converted from a damaged file
inline constexpr std::string_view kReportSkipped = "skipped";
inline constexpr std::string_view kReportUnreadable = "unreadable";
inline constexpr std::string_view kReportFailed = "failed";
inline constexpr std::string_view kReportNotConverted = "not converted";

class RunReport {
 public:
  explicit RunReport(std::ostream& out);

  // `reason`: empty for none. `jpeg`: the bytes written, for a converted or damaged file; its size
  // and picture size are reported.
  void File(const PlannedFile& file, std::string_view status, std::string_view reason = {},
            std::string_view jpeg = {});
  void Summary(const RunCounts& counts, std::size_t notTakenUp, int exitStatus);

 private:
  long long MillisecondsSinceStart() const;
  void Line(const std::string& object);

  std::ostream& out_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace kolvane
