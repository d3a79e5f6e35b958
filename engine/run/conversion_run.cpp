#include "engine/run/conversion_run.h"

#include <functional>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/decode/supported_images.h"
#include "engine/run/output_fate.h"
#include "engine/run/output_naming.h"
#include "engine/run/pending_inputs.h"
#include "engine/run/run_engine.h"
#include "platform/file_system.h"
#include "platform/processor_count.h"

namespace kolvane {

namespace {

// The window's way of deciding: each file is named when it is queued, with the settings as they
// stand then; when the run reaches it, it is shown, its overwrite question is asked, and only then
// is it written. An error ends the run.
class AskWhenReachedPolicy : public RunPolicy {
 public:
  // `listedFolder`: the folder the files were listed from, which KeepFolders mirrors below `folder`.
  AskWhenReachedPolicy(std::size_t count, std::function<std::string(std::size_t)> inputAt, std::string folder,
                       std::string listedFolder, const SettingsSource& settings, OverwriteAnswers& answers,
                       ConversionObserver& observer)
      : count_(count), inputAt_(std::move(inputAt)), folder_(std::move(folder)), listedFolder_(std::move(listedFolder)),
        settings_(settings), answers_(answers), observer_(observer), pending_(count, inputAt_) {}

  std::size_t FileCount() override { return count_; }

  std::optional<RunJob> Queue(std::size_t i) override {
    Named& named = named_[i];
    named.input = inputAt_(i);
    SettingsInUse now = settings_.SettingsNow();
    queuedWith_ = now;
    // The naming may have changed while the run handled events.
    named.refusal = CheckNamingSettings(now.conversion.FileNames);
    if (!named.refusal.empty()) return std::nullopt;
    const FileNamesGroup& names = now.conversion.FileNames;
    named.names = names;
    named.output = BuildOutputPath(OutputFolderOf(folder_, listedFolder_, named.input, names),
                                   BuildOutputName(named.input, i + kFirstRunIndex, names), now.jpeg.OutputFormat);
    auto settings = std::make_shared<const ConversionSettings>(std::move(now.conversion));
    return RunJob{named.input, named.output, std::move(settings), std::move(now.jpeg)};
  }

  bool Reach(std::size_t i, ReachedFile* file) override {
    const auto found = named_.find(i);
    const Named named = found->second;
    named_.erase(found);
    if (!named.refusal.empty()) return Fail(named.input, named.refusal);

    const bool keepGoing = observer_.ShowFile(named.input, named.output);
    const bool collision = written_.contains(named.output);
    switch (FateOnDisk(named.output, i)) {
      case OutputFate::Write: break;
      case OutputFate::Keep:
        observer_.FileSkipped(named.input, named.output,
                              collision ? std::string(kSameOutputAsAnEarlierFile) : std::string());
        return keepGoing;
      case OutputFate::SkipInputOfRun:
        observer_.FileSkipped(named.input, named.output, std::string(kIsAnInputOfThisRun));
        return keepGoing;
      case OutputFate::SkipPlantedLink:
        observer_.FileSkipped(named.input, named.output, std::string(kLinkNotFollowed));
        return keepGoing;
      case OutputFate::Ask:  // never: the question is asked
      case OutputFate::Stop: return false;
    }
    const ConvertedJpeg converted = file->TakeConverted();
    switch (converted.status) {
      case ConvertedJpeg::Status::Ready: {
        MakeFoldersFor(named.output, named.names);
        const WriteResult written = file->Write(converted.bytes);
        // A link planted since the check above is skipped as the links found there are.
        if (written.linkRefused) {
          observer_.FileSkipped(named.input, named.output, std::string(kLinkNotFollowed));
          return keepGoing;
        }
        if (!written.ok) return Fail(named.input, written.error);
        written_.insert(named.output);
        // A date that cannot be set leaves a sound picture: the file still counts as converted.
        FinishWrittenOutput(named.input, named.output, written, named.names);
        observer_.FileConverted(named.input, named.output);
        if (!converted.damage.empty()) observer_.FileDamaged(named.input, converted.damage);
        if (!converted.overSizeLimit.empty()) observer_.FileOverSizeLimit(named.input, converted.overSizeLimit);
        break;
      }
      case ConvertedJpeg::Status::Unreadable: observer_.FileUnreadable(named.input, converted.reason); break;
      case ConvertedJpeg::Status::Failed: return Fail(named.input, converted.reason);
    }
    return keepGoing;
  }

  bool QueuedJobsOutdated() override {
    SettingsInUse now = settings_.SettingsNow();
    if (!queuedWith_ || *queuedWith_ == now) return false;
    queuedWith_ = std::move(now);
    return true;
  }

  bool Failed() const { return failed_; }

 private:
  struct Named {
    std::string input;
    std::string output;
    std::string refusal;  // the naming settings cannot be used
    FileNamesGroup names;  // as they stood when the file was named
  };

  bool Fail(const std::string& input, const std::string& message) {
    failed_ = true;
    observer_.RunFailed(input, message);
    return false;
  }

  // The output as it is on the disk when the file is reached; the question is asked only here.
  OutputFate FateOnDisk(const std::string& output, std::size_t i) {
    OutputFacts facts = OutputOnDisk(output, pending_, i);
    // No question about a file that would not be written whatever the answer.
    facts.refusedLink = facts.onDisk && !LinkRefusal(output).empty();
    return SettleOutputFate(facts, answers_, [&] { return observer_.AskOverwrite(output); }).fate;
  }

  std::size_t count_;
  std::function<std::string(std::size_t)> inputAt_;
  std::string folder_;
  std::string listedFolder_;
  const SettingsSource& settings_;
  OverwriteAnswers& answers_;
  ConversionObserver& observer_;
  std::map<std::size_t, Named> named_;  // queued and not yet reached
  std::optional<SettingsInUse> queuedWith_;
  // An output never replaces a file that the run has still to read.
  PendingInputs pending_;
  // The outputs this run has written: another file of the same output is a collision.
  std::unordered_set<std::string> written_;
  bool failed_ = false;
};

}  // namespace

ConversionRun::ConversionRun(const SettingsSource& settings, OverwriteAnswers& answers, ConversionObserver& observer,
                             RunWaiter* waiter, unsigned workers)
    : settings_(settings), answers_(answers), observer_(observer),
      waiter_(waiter ? *waiter : blockingWaiter_), workers_(workers == 0 ? UsableProcessorCount() : workers) {}

bool ConversionRun::Start(ConvertScope scope, const std::string& browsedFolder, const SelectedFiles* selection) {
  answers_.Clear();
  const bool reachedEnd = Run(scope, browsedFolder, selection);
  if (reachedEnd) {
    const FileNamesGroup names = settings_.SettingsNow().conversion.FileNames;
    if (names.ExploreFiles) observer_.ExploreFolder(names.Folder);
  }
  return reachedEnd;
}

bool ConversionRun::Run(ConvertScope scope, const std::string& browsedFolder, const SelectedFiles* selection) {
  if (const std::string refusal = CheckNamingSettings(settings_.SettingsNow().conversion.FileNames); !refusal.empty()) {
    observer_.RunRefused(refusal);
    return false;
  }
  std::string folder;
  if (!SettleOutputFolder(browsedFolder, folder)) return false;

  // The whole list is taken first: browsing during the run, which replaces the file list, and
  // files written during the run change nothing of it.
  std::vector<std::string> files;
  if (scope == ConvertScope::ConvertSelection) {
    if (selection) files = SelectedPaths(*selection);
  } else {
    EnumerateImages(browsedFolder, scope == ConvertScope::ConvertAllRecursively, files);
    LeaveOutOutputFolder(files, browsedFolder, folder, settings_.SettingsNow().conversion.FileNames);
  }
  const std::size_t count = files.size();
  const std::function<std::string(std::size_t)> inputAt = [&files](std::size_t i) { return files[i]; };
  observer_.SetFileCount(count);
  if (count == 0) return true;

  AskWhenReachedPolicy policy(count, inputAt, folder, browsedFolder, settings_, answers_, observer_);
  RunOptions options;
  options.workers = workers_;
  options.writer = writer_;
  RunEngine engine(options, waiter_);
  const RunOutcome outcome = engine.Drive(policy);
  if (!outcome.syncError.empty() && !policy.Failed()) observer_.RunFailed(folder, outcome.syncError);
  return true;
}

bool ConversionRun::SettleOutputFolder(const std::string& browsedFolder, std::string& folder) {
  const FileNamesGroup names = settings_.SettingsNow().conversion.FileNames;
  folder = RunOutputFolder(names, browsedFolder);
  if (names.Folder.empty() && !FolderExists(browsedFolder)) return false;
  if (!FolderExists(folder)) {
    if (!observer_.ConfirmCreateFolder(folder)) return false;
    // A folder that cannot be created makes the first write fail, which ends the run.
    CreateFolderPath(folder);
  }
  observer_.OutputFolderChosen(folder);
  return true;
}

}  // namespace kolvane
