#include "cli/job_chains.h"

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <numeric>
#include <string>
#include <unordered_map>

namespace kolvane {

namespace {

// One name for one file on disk: an existing file by device and inode (so links and different
// spellings meet), a file still to be written by its normalised path.
std::string FileIdentity(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0)
    return "inode:" + std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
  std::error_code ec;
  const std::filesystem::path normal = std::filesystem::weakly_canonical(path, ec);
  return "path:" + (ec ? std::filesystem::path(path).lexically_normal() : normal).string();
}

class DisjointSets {
 public:
  explicit DisjointSets(std::size_t size) : parent_(size) { std::iota(parent_.begin(), parent_.end(), 0); }

  std::size_t Find(std::size_t item) {
    while (parent_[item] != item) item = parent_[item] = parent_[parent_[item]];
    return item;
  }
  // The smaller root wins, so a chain is known by its first file.
  void Join(std::size_t a, std::size_t b) {
    a = Find(a);
    b = Find(b);
    if (a < b) parent_[b] = a;
    else if (b < a) parent_[a] = b;
  }

 private:
  std::vector<std::size_t> parent_;
};

}  // namespace

JobChains GroupIntoChains(const std::vector<PlannedFile>& files) {
  DisjointSets sets(files.size());
  std::unordered_map<std::string, std::size_t> firstUser;  // file identity -> first planned file touching it
  auto touch = [&](const std::string& path, std::size_t file) {
    const auto [entry, inserted] = firstUser.emplace(FileIdentity(path), file);
    if (!inserted) sets.Join(entry->second, file);
  };
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (!MayWriteOutput(files[i])) continue;
    touch(files[i].input, i);
    touch(files[i].output, i);
  }
  std::map<std::size_t, std::vector<std::size_t>> byRoot;  // ordered by the chain's first file
  for (std::size_t i = 0; i < files.size(); ++i)
    if (MayWriteOutput(files[i])) byRoot[sets.Find(i)].push_back(i);
  JobChains chains;
  chains.reserve(byRoot.size());
  for (auto& [root, members] : byRoot) chains.push_back(std::move(members));
  return chains;
}

}  // namespace kolvane
