/*
 * Runs a plan on the run engine. PlannedRunPolicy tells the engine which files to convert ahead
 * (Queue). As the engine reaches each file in plan order (Reach), it decides from the outputs
 * written so far whether to write, skip or report a collision, then writes and reports.
 * PlanRunner::Run sizes the workers, drives the engine, and afterwards reports the writing files
 * that were never reached. The policy's written set, reached count and stop reason carry state
 * from one reached file to the next and back to Run.
 */
#include "cli/plan_runner.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_set>

#include "engine/run/blocking_run_waiter.h"
#include "engine/run/output_naming.h"
#include "engine/run/run_engine.h"

namespace kolvane {

namespace {

class PlannedRunPolicy : public RunPolicy {
 public:
  PlannedRunPolicy(const std::vector<PlannedFile>& files, const ConversionSettings& settings,
                   const JpegParameters& jpeg, ProgressReporter& reporter)
      : files_(files), settings_(std::make_shared<const ConversionSettings>(settings)), jpeg_(jpeg),
        reporter_(reporter) {}

  std::size_t FileCount() override { return files_.size(); }

  // A file whose skip depends on what earlier files write is converted ahead all the same.
  std::optional<RunJob> Queue(std::size_t i) override {
    const PlannedFile& file = files_[i];
    // Files that can never write get no job; their fate was already settled by the plan.
    if (!MayWriteOutput(file)) return std::nullopt;
    return RunJob{file.input, file.output, settings_, jpeg_};
  }

  bool Reach(std::size_t i, ReachedFile* reached) override {
    // The count is raised before the null check, so a file reached without a ReachedFile still
    // counts as reached, and nothing is reported for it.
    reached_ = i + 1;
    if (!reached) return true;
    const PlannedFile& file = files_[i];
    // A collision means an earlier file of this run already wrote the same output.
    const bool collision = written_.contains(file.output);
    if (FateWhenReached(file, collision) != OutputFate::Write) {
      if (collision) reporter_.Collided(file);
      else reporter_.Skipped(file);
      return true;
    }
    // The converted result is taken only once the file is known to be written.
    const ConvertedJpeg converted = reached->TakeConverted();
    const FileNamesGroup& names = settings_->FileNames;
    switch (converted.status) {
      case ConvertedJpeg::Status::Ready:
        MakeFoldersFor(file.output, names);
        if (const WriteResult result = reached->Write(converted.bytes); result.ok) {
          // Recording the output here is what lets a later file with the same output see a
          // collision.
          written_.insert(file.output);
          if (collision) reporter_.Note(file.input + " -> " + file.output + ": replaced the output of an earlier file of this run");
          if (!FinishWrittenOutput(file.input, file.output, result, names))
            reporter_.Note(file.output + ": the modification time of " + file.input + " could not be set on it");
          reporter_.Written(file, WrittenOutput{converted.bytes, converted.damage, converted.overSizeLimit});
        } else {
          reporter_.Failed(file, result.error);
          // The later files would be converted only to fail the same way.
          if (NoRoomForMoreFiles(result)) {
            // The system error's text becomes the stop reason, and returning false hands it back
            // to Run.
            stoppedBecause_ = std::strerror(result.systemError);
            return false;
          }
        }
        break;
      case ConvertedJpeg::Status::Unreadable: reporter_.Unreadable(file, converted.reason); break;
      case ConvertedJpeg::Status::Failed: reporter_.Failed(file, converted.reason); break;
    }
    return true;
  }

  // How many files of the plan the run reached, from the first.
  std::size_t Reached() const { return reached_; }
  const std::string& StoppedBecause() const { return stoppedBecause_; }

 private:
  const std::vector<PlannedFile>& files_;
  std::shared_ptr<const ConversionSettings> settings_;
  JpegParameters jpeg_;
  ProgressReporter& reporter_;
  std::size_t reached_ = 0;
  std::string stoppedBecause_;  // why no more files could be written, when the run ended for it
  std::unordered_set<std::string> written_;  // outputs this run has written so far
};

}  // namespace

PlanRunner::PlanRunner(const ConversionSettings& settings, const JpegParameters& jpeg,
                               unsigned workers, std::function<bool()> stopRequested, OutputWriter writer)
    : settings_(settings), jpeg_(jpeg), workers_(std::max(1u, workers)), stopRequested_(std::move(stopRequested)),
      writer_(std::move(writer)) {}

RunnerResult PlanRunner::Run(const std::vector<PlannedFile>& files, ProgressReporter& reporter) {
  const auto writing = static_cast<std::size_t>(
      std::count_if(files.begin(), files.end(), [](const PlannedFile& f) { return MayWriteOutput(f); }));
  PlannedRunPolicy policy(files, settings_, jpeg_, reporter);
  BlockingRunWaiter waiter;
  RunOptions options;
  // The worker count is limited by the number of writing files. For example, 8 workers and 3
  // writing files give 3 workers, and 0 writing files still gives 1.
  options.workers = static_cast<unsigned>(std::min<std::size_t>(workers_, std::max<std::size_t>(1, writing)));
  options.stopRequested = stopRequested_;
  options.writer = writer_;
  RunEngine engine(options, waiter);
  const RunOutcome outcome = engine.Drive(policy);
  if (!outcome.syncError.empty()) reporter.NotOnDisk(outcome.syncError);
  // Only files from the first unreached one onward count. With 10 files and 6 reached, files 6 to
  // 9 are checked, and those that may write are listed.
  std::vector<const PlannedFile*> left;
  for (std::size_t i = policy.Reached(); i < files.size(); ++i)
    if (MayWriteOutput(files[i])) left.push_back(&files[i]);
  RunnerResult result{left.size(), policy.StoppedBecause()};
  // A stop for lack of room passes its reason and true. Any other stop passes "asked to stop" and
  // false, and this call is made even when the list is empty.
  if (!result.stoppedBecause.empty()) reporter.NotTakenUp(left, result.stoppedBecause, true);
  else reporter.NotTakenUp(left, "asked to stop", false);
  return result;
}

}  // namespace kolvane
