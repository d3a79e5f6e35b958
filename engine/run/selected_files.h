#pragma once
// The selected files of the file list, as a run over the selection reads them.

#include <cstddef>
#include <string>

namespace kolvane {

// All read when the run starts.
class SelectedFiles {
 public:
  virtual ~SelectedFiles() = default;
  virtual std::size_t Count() const = 0;
  // Full path of the i-th selected item in list order (empty when it has none).
  virtual std::string PathAt(std::size_t i) const = 0;
};

}  // namespace kolvane
