/*
 * Tells whether an output would land on an input the run reads later, by matching file identities
 * rather than path strings.
 */
#include "engine/run/pending_inputs.h"

namespace kolvane {

PendingInputs::PendingInputs(std::size_t count, std::function<std::string(std::size_t)> pathAt)
    : count_(count), pathAt_(std::move(pathAt)) {}

bool PendingInputs::PendingAfter(const std::string& path, std::size_t position) {
  const std::optional<FileIdentity> file = IdentifyFile(path);
  if (!file) return false;
  IdentifyInputs();
  const auto found = lastPosition_.find(*file);
  return found != lastPosition_.end() && found->second > position;
}

void PendingInputs::IdentifyInputs() {
  if (identified_) return;
  identified_ = true;
  // Later positions replace earlier ones, so each file maps to its last position in the run.
  for (std::size_t i = 0; i < count_; ++i)
    if (const std::optional<FileIdentity> input = IdentifyFile(pathAt_(i))) lastPosition_[*input] = i;
}

}  // namespace kolvane
