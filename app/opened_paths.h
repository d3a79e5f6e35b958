#pragma once
// What the desktop hands the program (its arguments, or a drop on the window) sorted into one folder
// to browse and the files of it to select. The first path that names something usable decides the
// folder: a folder is browsed itself, a picture's own folder is browsed. Pictures of that folder
// are selected in the order given; every other path is refused with a reason, the window being
// able to show one folder at a time.

#include <string>
#include <vector>

namespace kolvane {

struct RefusedPath {
  std::string path;  // as given
  std::string reason;
};

struct OpenedPaths {
  std::string folder;              // absolute; empty when nothing usable was given
  std::vector<std::string> files;  // absolute paths in `folder`, without repeats
  std::vector<RefusedPath> refused;
};

// Sorts `paths` (byte strings; relative ones taken from the working folder).
OpenedPaths SortOpenedPaths(const std::vector<std::string>& paths);

// The lines of a message naming the refused paths, or empty when none was refused.
std::string RefusedPathsMessage(const std::vector<RefusedPath>& refused);

}  // namespace kolvane
