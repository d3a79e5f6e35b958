#pragma once
// Brings what a run wrote to the disk once, at its end, instead of a sync per file: one sync of
// each file system written to, which also covers the renames in the folders.

#include <filesystem>
#include <mutex>
#include <set>
#include <string>

namespace kolvane {

class OutputSync {
 public:
  // Notes the folder of a file written; safe to call from several threads.
  void Written(const std::filesystem::path& file);
  // Syncs each file system noted since the last call. Returns an error text, empty on success.
  std::string SyncAll();

 private:
  std::mutex mutex_;
  std::set<std::string> folders_;
};

}  // namespace kolvane
