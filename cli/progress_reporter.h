#pragma once
// What a command-line run tells its user: a progress bar on a terminal, one line per file that
// could not be converted, and a one-line summary. Safe to call from several workers at once.

#include <cstddef>
#include <iosfwd>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "cli/run_plan.h"

namespace kolvane {

class RunReport;

// A file's output as it was written.
struct WrittenOutput {
  std::string_view jpeg;       // the bytes written
  std::string damage;          // why the picture may be incomplete; empty when the input was whole
  std::string overSizeLimit;   // how far over the size limit it is; empty when within it (or none is set)
};

struct RunCounts {
  std::size_t converted = 0;
  std::size_t skipped = 0;
  std::size_t collided = 0;  // not converted: an earlier file of the run wrote the same output
  std::size_t unreadable = 0;
  std::size_t failed = 0;
  std::size_t damaged = 0;  // converted from a file that ends early or is damaged (among converted)
  std::size_t overSizeLimit = 0;  // converted, but larger than the size limit even at the lowest quality
  bool notOnDisk = false;  // what was written could not be synced to its disk
  std::size_t done() const { return converted + skipped + collided + unreadable + failed; }
};

class ProgressReporter {
 public:
  // `messages` takes the bar and the reports of files; `summary` the last line. `showBar`: the
  // messages stream is a terminal. `quiet`: only the files that were not converted (collided,
  // unreadable or failed) or were converted from a damaged file are reported. Lines are escaped for the terminal.
  ProgressReporter(std::ostream& messages, std::ostream& summary, std::size_t total, bool showBar,
                   bool quiet);

  // Verbose: a line for every file, converted and skipped ones too.
  void SetVerbose(bool verbose);
  // Every file settled from now on is written to `report` too (null: none). It must outlive the
  // reporter's use.
  void SetReport(RunReport* report);

  // The file was converted and its output written: Converted or ConvertedDamaged, then
  // OverSizeLimit when it is over.
  void Written(const PlannedFile& file, const WrittenOutput& written);

  void Converted(const PlannedFile& file);
  // Converted from a file that ends early or is damaged: reported also when quiet, with the reason.
  void ConvertedDamaged(const PlannedFile& file, const std::string& reason);
  // Told after Converted or ConvertedDamaged for a file larger than the size limit even at the lowest
  // quality: reported also when quiet, with how far over it is.
  void OverSizeLimit(const PlannedFile& file, const std::string& howFar);
  // `reason`, when given, is reported (not when quiet): a skip the user did not ask for.
  void Skipped(const PlannedFile& file, const std::string& reason = {});
  // Not converted because an earlier file of the run wrote the same output and the answer kept it:
  // reported also when quiet.
  void Collided(const PlannedFile& file);
  void Unreadable(const PlannedFile& file, const std::string& reason);
  void Failed(const PlannedFile& file, const std::string& message);
  // An informational line (not shown when quiet).
  void Note(const std::string& text);
  // The outputs written may not have reached their disk; reported also when quiet.
  void NotOnDisk(const std::string& reason);
  // `count` files were not taken up because the run stopped for `reason`: one line for all of
  // them, reported also when quiet.
  void NotTakenUp(std::size_t count, const std::string& reason);
  // The same for the files themselves: each goes to the report as not converted, for `reason`;
  // the line is printed only when `printLine` (a stop by signal is told by the summary).
  void NotTakenUp(const std::vector<const PlannedFile*>& files, const std::string& reason, bool printLine);

  RunCounts Counts() const;
  // `notTakenUp`: files left when the run was stopped or cancelled.
  void PrintSummary(std::size_t notTakenUp, const std::string& stopReason);

 private:
  void PrintLine(const std::string& text);  // with the bar cleared and drawn again
  void PrintNotTakenUp(std::size_t count, const std::string& reason);
  void ReportFile(const PlannedFile& file, std::string_view status, std::string_view reason = {},
                  std::string_view jpeg = {});
  void ClearBar();
  void DrawBar();

  mutable std::mutex mutex_;
  std::ostream& messages_;
  std::ostream& summary_;
  std::size_t total_;
  bool showBar_;
  bool quiet_;
  bool verbose_ = false;
  RunCounts counts_;
  RunReport* report_ = nullptr;
};

}  // namespace kolvane
