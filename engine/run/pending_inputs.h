#pragma once
// The inputs of a run that it has still to read. Writing an output over one of them would
// destroy a picture before it is converted, so such an output is skipped instead.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/file_system.h"

namespace kolvane {

// Why a file whose output is a pending input is skipped.
inline constexpr std::string_view kIsAnInputOfThisRun = "is an input of this run";

class PendingInputs {
 public:
  // `pathAt(i)`: the input at position i (0-based) of the run's `count` files, in run order.
  PendingInputs(std::size_t count, std::function<std::string(std::size_t)> pathAt);

  // True when `path` names an existing file that the run reads at a position after `position`.
  // A file's own input at its own position is not pending: it is read before it is written.
  bool PendingAfter(const std::string& path, std::size_t position);

 private:
  // The identities are taken when first needed: most runs never meet an existing output.
  void IdentifyInputs();

  std::size_t count_;
  std::function<std::string(std::size_t)> pathAt_;
  bool identified_ = false;
  std::unordered_map<FileIdentity, std::size_t, FileIdentityHash> lastPosition_;
};

}  // namespace kolvane
