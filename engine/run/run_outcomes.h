#pragma once
// What became of the files of one conversion run, collected from the run's observer callbacks,
// so that a front end can say at the end which files were not converted and why.

#include <cstdint>
#include <string>
#include <vector>

namespace kolvane {

class RunOutcomes {
 public:
  // Collided: skipped because an earlier file of the run wrote the same output.
  enum class Kind { Skipped, Collided, Unreadable, Failed };

  // A file that was not converted.
  struct NotConverted {
    std::string file;
    Kind kind;
    std::string reason;
  };

  void FileCount(std::uint64_t count) { fileCount_ = count; }
  void Converted() { ++converted_; }
  // `reason` is empty when the overwrite answer skipped the file; kSameOutputAsAnEarlierFile makes
  // the file a Collided one.
  void Skipped(const std::string& input, const std::string& output, const std::string& reason = {});
  void Unreadable(const std::string& input, const std::string& reason);
  // The error that ended the run at `input`.
  void Failed(const std::string& input, const std::string& message);
  // A file converted (and counted by Converted) whose picture may be incomplete: it ends early or
  // is damaged.
  void Damaged(const std::string& input, const std::string& reason);
  // A file converted (and counted by Converted) that is larger than the size limit even at the
  // lowest quality.
  void OverSizeLimit(const std::string& input, const std::string& howFar);

  // True when no file the run came to was left out; a cancelled run alone does not count.
  bool AllConverted() const { return notConverted_.empty(); }
  const std::vector<NotConverted>& NotConvertedFiles() const { return notConverted_; }
  // Every file was converted from a sound file: nothing to tell the user.
  bool AllConvertedSound() const { return AllConverted() && damaged_.empty(); }
  // The converted files whose file is damaged, and why.
  struct DamagedFile {
    std::string file;
    std::string reason;
  };
  const std::vector<DamagedFile>& DamagedFiles() const { return damaged_; }
  // The converted files over the size limit, and by how much.
  const std::vector<DamagedFile>& OverSizeLimitFiles() const { return overSizeLimit_; }
  std::uint64_t ConvertedCount() const { return converted_; }
  std::uint64_t CountOf(Kind kind) const;
  // Files of the run's list that it never came to (it was cancelled or ended by an error).
  std::uint64_t NotReachedCount() const;
  // Whether the end of the run is worth telling: files were left out, converted from damaged files
  // or over the size limit, or the run was stopped before its end after converting some (the user
  // then learns how far it got).
  bool WorthASummary() const {
    return !AllConvertedSound() || !overSizeLimit_.empty() || (converted_ > 0 && NotReachedCount() > 0);
  }

 private:
  std::uint64_t fileCount_ = 0;
  std::uint64_t converted_ = 0;
  std::vector<NotConverted> notConverted_;
  std::vector<DamagedFile> damaged_;
  std::vector<DamagedFile> overSizeLimit_;
};

}  // namespace kolvane
