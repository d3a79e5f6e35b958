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

enum class Durability {
  // The new contents reach the disk before the call returns.
  SyncNow,
  // A file that replaces another is still synced before the rename (so the old one can never be
  // lost to a crash), but a new file is only renamed into place: the caller syncs all it wrote
  // once at the end (see OutputSync), which is much cheaper on slow disks than a sync per file.
  SyncReplacedOnly,
};

// A target that is a symbolic link is written through the link (the link stays). A new file gets
// the usual permissions (0666 less the umask); a replaced file keeps its permission bits.
// Temporary files that a killed writer left for the same target are removed first.
WriteResult WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                                Durability durability = Durability::SyncNow);

}  // namespace kolvane
