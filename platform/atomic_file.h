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
  std::string error;     // what failed, with the system's reason
  int systemError = 0;   // the errno of the call that failed; 0 when none did
  bool linkRefused = false;  // the target is a symbolic link that was not followed (nothing written)
  std::filesystem::path file;  // what was written: the target, or the file its links lead to
};

// A symbolic link at the target is not followed when another user placed it in a folder that
// everyone may write to (see WriteFileAtomically). Worded to follow the file's name.
inline constexpr std::string_view kLinkNotFollowed =
    "is a symbolic link that another user placed in a shared folder: it was not followed";

// True when the failure leaves no room for any later file in that place either: the file system
// is full, the disk quota is used up, or the file system is read-only.
bool NoRoomForMoreFiles(const WriteResult& result);

// Empty when a write to `target` may follow the symbolic link found there (or there is none);
// otherwise why not, as WriteFileAtomically would refuse it.
std::string LinkRefusal(const std::filesystem::path& target);

enum class Durability {
  // The new contents reach the disk before the call returns.
  SyncNow,
  // A file that replaces another is still synced before the rename (so the old one can never be
  // lost to a crash), but a new file is only renamed into place: the caller syncs all it wrote
  // once at the end (see OutputSync), which is much cheaper on slow disks than a sync per file.
  SyncReplacedOnly,
};

// A target that is a symbolic link is written through the link (the link stays), but only where the
// kernel's protected-symlinks rule would follow it: a link in a sticky folder that everyone may
// write to (as the system's temporary folder) must belong to the user or to the folder's owner.
// Otherwise nothing is written and linkRefused is set, so that a link planted in a shared folder
// never makes us replace a file of the user's elsewhere. A new file gets the usual permissions
// (0666 less the umask); a replaced file keeps its permission bits. Temporary files that a killed
// writer left for the same target are removed first.
WriteResult WriteFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                                Durability durability = Durability::SyncNow);

}  // namespace kolvane
