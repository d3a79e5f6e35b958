/*
 * Turns each file's settled outcome into counts, terminal lines and report entries, all under one
 * mutex so several workers can call it at once. Each outcome method bumps its field in counts_,
 * may print a line through PrintLine, may pass the file to the report through ReportFile, and
 * redraws the bar last so the bar sits below the newest line. PrintLine clears the bar before
 * writing, and DrawBar repaints it from counts_. PrintSummary clears the bar one last time and
 * writes the totals to the separate summary stream.
 */
#include "cli/progress_reporter.h"

#include <ostream>

#include "cli/run_report.h"
#include "cli/terminal_text.h"
#include "engine/run/output_fate.h"

namespace kolvane {

namespace {

// The filled share is done * kBarWidth / total_, so the bar moves in steps of one thirtieth of the
// run.
constexpr std::size_t kBarWidth = 30;  // characters between the brackets
constexpr const char* kProgram = "kolvane-convert: ";
// Carriage return then erase to end of line: the bar is repainted in place on its own line instead
// of scrolling.
constexpr const char* kClearLine = "\r\033[K";

}  // namespace

// showBar_ is off whenever quiet, so a quiet run shows only the lines of problem files; the bar is
// drawn at once with 0 done, before any file settles.
ProgressReporter::ProgressReporter(std::ostream& messages, std::ostream& summary, std::size_t total,
                                   bool showBar, bool quiet)
    : messages_(messages), summary_(summary), total_(total), showBar_(showBar && !quiet), quiet_(quiet) {
  std::lock_guard lock(mutex_);
  DrawBar();
}

void ProgressReporter::SetVerbose(bool verbose) {
  std::lock_guard lock(mutex_);
  verbose_ = verbose;
}

void ProgressReporter::SetReport(RunReport* report) {
  std::lock_guard lock(mutex_);
  report_ = report;
}

// Converted, ConvertedDamaged and OverSizeLimit each take the lock themselves, so they run before
// this method takes it: std::mutex is not recursive and locking first would deadlock.
void ProgressReporter::Written(const PlannedFile& file, const WrittenOutput& written) {
  if (written.damage.empty()) Converted(file);
  else ConvertedDamaged(file, written.damage);
  if (!written.overSizeLimit.empty()) OverSizeLimit(file, written.overSizeLimit);
  std::lock_guard lock(mutex_);
  std::string reason = written.damage;
  // The report gets one entry per file with both notes joined, e.g. damage "X" and size "Y" give
  // "X; over the size limit: Y".
  if (!written.overSizeLimit.empty())
    reason += (reason.empty() ? "" : "; ") + std::string("over the size limit: ") + written.overSizeLimit;
  ReportFile(file, written.damage.empty() ? kReportConverted : kReportDamaged, reason, written.jpeg);
}

void ProgressReporter::Converted(const PlannedFile& file) {
  std::lock_guard lock(mutex_);
  ++counts_.converted;
  if (verbose_) PrintLine(kProgram + file.input + " -> " + file.output + ": converted");
  DrawBar();
}

void ProgressReporter::ConvertedDamaged(const PlannedFile& file, const std::string& reason) {
  std::lock_guard lock(mutex_);
  // A damaged file counts as converted too, so damaged is a part of converted; the run report's
  // summary subtracts it to split the two.
  ++counts_.converted;
  ++counts_.damaged;
  PrintLine(kProgram + file.input + " -> " + file.output + ": converted, but the file is damaged: " + reason);
  DrawBar();
}

void ProgressReporter::OverSizeLimit(const PlannedFile& file, const std::string& howFar) {
  std::lock_guard lock(mutex_);
  ++counts_.overSizeLimit;
  PrintLine(kProgram + file.input + " -> " + file.output + ": converted, but over the size limit: " + howFar);
  DrawBar();
}

void ProgressReporter::Skipped(const PlannedFile& file, const std::string& reason) {
  std::lock_guard lock(mutex_);
  ++counts_.skipped;
  // A reason marks a skip the user did not ask for and is printed unless quiet; a plain skip is
  // printed only when verbose.
  if (!reason.empty() && !quiet_) PrintLine(kProgram + file.input + " -> " + file.output + ": skipped: " + reason);
  else if (verbose_) PrintLine(kProgram + file.input + " -> " + file.output + ": skipped (exists)");
  // answer is optional; an unset answer compares unequal to WriteIfNewer, so such a file is
  // reported as "exists", not "up to date".
  const bool upToDate = file.answer == OverwriteAnswer::WriteIfNewer;
  ReportFile(file, kReportSkipped, !reason.empty() ? reason : upToDate ? "up to date" : "exists");
  DrawBar();
}

void ProgressReporter::Collided(const PlannedFile& file) {
  std::lock_guard lock(mutex_);
  ++counts_.collided;
  PrintLine(kProgram + file.input + " -> " + file.output + ": not converted: " + file.output + " " +
            std::string(kSameOutputAsAnEarlierFile));
  ReportFile(file, kReportNotConverted,
             "same output name: " + file.output + " " + std::string(kSameOutputAsAnEarlierFile));
  DrawBar();
}

void ProgressReporter::Unreadable(const PlannedFile& file, const std::string& reason) {
  std::lock_guard lock(mutex_);
  ++counts_.unreadable;
  // Reported also when quiet: every file that was not converted is named, with the reason.
  PrintLine(kProgram + file.input + ": cannot be read: " + reason);
  ReportFile(file, kReportUnreadable, reason);
  DrawBar();
}

void ProgressReporter::Failed(const PlannedFile& file, const std::string& message) {
  std::lock_guard lock(mutex_);
  ++counts_.failed;
  PrintLine(kProgram + file.input + " -> " + file.output + ": " + message);
  ReportFile(file, kReportFailed, message);
  DrawBar();
}

void ProgressReporter::Note(const std::string& text) {
  std::lock_guard lock(mutex_);
  if (quiet_) return;
  PrintLine(kProgram + text);
  DrawBar();
}

void ProgressReporter::NotOnDisk(const std::string& reason) {
  std::lock_guard lock(mutex_);
  // Only a flag is set: nothing is added to done, so the bar does not move.
  counts_.notOnDisk = true;
  PrintLine(kProgram + reason);
  DrawBar();
}

void ProgressReporter::NotTakenUp(std::size_t count, const std::string& reason) {
  // Returns before taking the lock, so a stop that left no file prints nothing.
  if (count == 0) return;
  std::lock_guard lock(mutex_);
  PrintNotTakenUp(count, reason);
}

void ProgressReporter::NotTakenUp(const std::vector<const PlannedFile*>& files, const std::string& reason,
                                  bool printLine) {
  if (files.empty()) return;
  std::lock_guard lock(mutex_);
  // Every file goes to the report separately, while the terminal gets at most one line for all of
  // them.
  for (const PlannedFile* file : files) ReportFile(*file, kReportNotConverted, "stopped: " + reason);
  if (printLine) PrintNotTakenUp(files.size(), reason);
}

void ProgressReporter::PrintNotTakenUp(std::size_t count, const std::string& reason) {
  // For example, count 1 gives "stopped: R: 1 file not converted" and count 3 gives "... 3 files
  // not converted".
  PrintLine(kProgram + std::string("stopped: ") + reason + ": " + std::to_string(count) +
            (count == 1 ? " file" : " files") + " not converted");
  DrawBar();
}

RunCounts ProgressReporter::Counts() const {
  std::lock_guard lock(mutex_);
  // A copy is returned under the lock, so callers never read counts_ while workers change it.
  return counts_;
}

void ProgressReporter::PrintSummary(std::size_t notTakenUp, const std::string& stopReason) {
  std::lock_guard lock(mutex_);
  // The bar is cleared before the quiet check, so nothing of it is left on the terminal in either
  // case.
  ClearBar();
  if (quiet_) return;
  summary_ << counts_.converted << " converted, " << counts_.skipped << " skipped, " << counts_.unreadable
           << " unreadable, " << counts_.failed << " failed";
  if (counts_.collided > 0) summary_ << ", " << counts_.collided << " not converted (same output name)";
  if (counts_.damaged > 0) summary_ << " (" << counts_.damaged << " converted from damaged files)";
  if (counts_.overSizeLimit > 0) summary_ << " (" << counts_.overSizeLimit << " over the size limit)";
  // Example: 4 files left by a stop with reason R end the line with "; R: 4 not converted".
  if (notTakenUp > 0) summary_ << "; " << stopReason << ": " << notTakenUp << " not converted";
  summary_ << '\n' << std::flush;
}

// Names (and reasons quoting them) are escaped, so a name cannot write to the terminal.
void ProgressReporter::PrintLine(const std::string& text) {
  // Clearing first keeps the line from being written after the bar's text; the newline leaves the
  // next DrawBar a fresh line.
  ClearBar();
  messages_ << EscapeForTerminal(text) << '\n';
}

void ProgressReporter::ReportFile(const PlannedFile& file, std::string_view status, std::string_view reason,
                                  std::string_view jpeg) {
  // With no report set, files are only counted and printed.
  if (report_) report_->File(file, status, reason, jpeg);
}

void ProgressReporter::ClearBar() {
  if (showBar_) messages_ << kClearLine << std::flush;
}

void ProgressReporter::DrawBar() {
  // A run of zero files returns here, which also keeps total_ out of the division below.
  if (!showBar_ || total_ == 0) return;
  const std::size_t done = counts_.done();
  // Example: 7 of 20 done gives 7 * 30 / 20 = 10 '#' and 20 '.'.
  const std::size_t filled = done * kBarWidth / total_;
  messages_ << kClearLine << '[' << std::string(filled, '#') << std::string(kBarWidth - filled, '.') << "] "
            << done << '/' << total_;
  // Skipped files are done but not counted here: only collided, unreadable and failed files count
  // as not converted.
  if (const std::size_t notConverted = counts_.collided + counts_.unreadable + counts_.failed; notConverted > 0)
    messages_ << " (" << notConverted << " not converted)";
  messages_ << std::flush;
}

}  // namespace kolvane
