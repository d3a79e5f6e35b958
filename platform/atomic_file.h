#pragma once
// Whole-file replacement: the bytes go to a temporary file in the target's folder, which is then
// renamed over the target. A failed or interrupted write never leaves a partial file and never
// destroys the file it was to replace.

#include <filesystem>
#include <string>
#include <string_view>

namespace kolvane {

struct WriteResult {
  bool ok = false;
  std::string error;  // what failed, with the system's reason
};

// A target that is a symbolic link is written through the link (the link stays). A new file gets
// the usual permissions (0666 less the umask); a replaced file keeps its permission bits.
WriteResult WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes);

}  // namespace kolvane
