/*
 * Collects each file's fate as the run reports it: files not converted go in one list with a kind
 * and a message, damaged and oversized conversions go in their own lists, and the counts are
 * worked out when asked for.
 */
#include "engine/run/run_outcomes.h"

#include <algorithm>

#include "engine/run/output_fate.h"

namespace kolvane {

void RunOutcomes::Skipped(const std::string& input, const std::string& output, const std::string& reason) {
  // Only this exact reason marks a collision; any other reason, or none, is a plain skip.
  const Kind kind = reason == kSameOutputAsAnEarlierFile ? Kind::Collided : Kind::Skipped;
  notConverted_.push_back({input, kind,
                           reason.empty() ? "The output file exists and was kept: " + output
                                          : "The output file " + output + " " + reason});
}

void RunOutcomes::Unreadable(const std::string& input, const std::string& reason) {
  notConverted_.push_back({input, Kind::Unreadable, reason});
}

void RunOutcomes::Failed(const std::string& input, const std::string& message) {
  notConverted_.push_back({input, Kind::Failed, message});
}

void RunOutcomes::Damaged(const std::string& input, const std::string& reason) {
  damaged_.push_back({input, reason});
}

void RunOutcomes::OverSizeLimit(const std::string& input, const std::string& howFar) {
  overSizeLimit_.push_back({input, howFar});
}

std::uint64_t RunOutcomes::CountOf(Kind kind) const {
  return static_cast<std::uint64_t>(std::count_if(notConverted_.begin(), notConverted_.end(),
                                                  [kind](const NotConverted& file) { return file.kind == kind; }));
}

std::uint64_t RunOutcomes::NotReachedCount() const {
  const std::uint64_t reached = converted_ + notConverted_.size();
  // For example, 10 files with 6 converted and 2 not converted leave 2 not reached; more reports
  // than files give zero rather than a wrapped count.
  return fileCount_ > reached ? fileCount_ - reached : 0;
}

}  // namespace kolvane
