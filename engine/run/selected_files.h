#pragma once
// The selected files of the file list, as a run over the selection reads them.

#include <cstddef>
#include <string>
#include <vector>

namespace kolvane {

// All read when the run starts.
class SelectedFiles {
 public:
  virtual ~SelectedFiles() = default;
  virtual std::size_t Count() const = 0;
  // Full path of the i-th selected item in list order (empty when it has none).
  virtual std::string PathAt(std::size_t i) const = 0;
};

// Every selected path, in list order.
inline std::vector<std::string> SelectedPaths(const SelectedFiles& selection) {
  std::vector<std::string> paths;
  const std::size_t count = selection.Count();
  paths.reserve(count);
  for (std::size_t i = 0; i < count; ++i) paths.push_back(selection.PathAt(i));
  return paths;
}

}  // namespace kolvane
