/*
 * Runs a batch conversion into one output folder. Start clears the standing overwrite answers and
 * calls Run, which checks the naming settings, settles the output folder, switches the pipeline
 * preview off, fixes the list of inputs and converts them in order, then switches the preview back
 * on. keepGoing_ is set from each ShowFile answer and is checked before the next file, so a cancel
 * takes effect after the current file. Each file passes through ConvertOrEnd, which turns any
 * exception into a single RunFailed and ends the run.
 */
#include "engine/batch_run.h"

#include <vector>

#include "engine/output_naming.h"
#include "engine/supported_images.h"
#include "platform/file_system.h"

namespace kolvane {

namespace {

// The file list of a folder scope, or an empty selection.
class ListedFiles : public SelectedFiles {
 public:
  std::vector<std::string> paths;
  std::size_t Count() const override { return paths.size(); }
  std::string PathAt(std::size_t i) const override { return paths[i]; }
};

}  // namespace

ConversionRun::ConversionRun(TransformPipeline& pipeline, const PipelineHost& settings, const JpegParameters& jpeg,
                             OverwriteAnswers& answers, ConversionObserver& observer)
    : pipeline_(pipeline), settings_(settings), jpeg_(jpeg), answers_(answers), observer_(observer) {}

bool ConversionRun::Start(ConvertScope scope, const std::string& browsedFolder, const SelectedFiles* selection) {
  answers_.Clear();
  const bool reachedEnd = Run(scope, browsedFolder, selection);
  // Run returns true also after a cancel or an error, so the folder is explored then too; the
  // naming is read again after the run.
  if (reachedEnd) {
    const FileNamesGroup names = settings_.CurrentSettings().FileNames;
    if (names.ExploreFiles) observer_.ExploreFolder(names.Folder);
  }
  return reachedEnd;
}

bool ConversionRun::Run(ConvertScope scope, const std::string& browsedFolder, const SelectedFiles* selection) {
  if (const std::string refusal = CheckNamingSettings(settings_.CurrentSettings().FileNames); !refusal.empty()) {
    observer_.RunRefused(refusal);
    return false;
  }
  std::string folder;
  if (!SettleOutputFolder(browsedFolder, folder)) return false;

  // Reset before the loop, because the last ShowFile of an earlier run may have left it false.
  keepGoing_ = true;
  pipeline_.SetPreviewEnabled(false);
  ListedFiles listed;
  // A selection run given a null selection falls back to the empty list and converts zero files.
  const SelectedFiles* files = selection;
  if (scope != ConvertScope::ConvertSelection) {
    // The whole list is built first: files written during the run are not picked up.
    EnumerateImages(browsedFolder, scope == ConvertScope::ConvertAllRecursively, listed.paths);
    files = &listed;
  }
  ConvertFiles(files ? *files : listed, folder);
  keepGoing_ = true;
  pipeline_.SetPreviewEnabled(true);
  return true;
}

bool ConversionRun::SettleOutputFolder(const std::string& browsedFolder, std::string& folder) {
  folder = settings_.CurrentSettings().FileNames.Folder;
  if (folder.empty()) {
    // With no output folder set and no existing browsed folder, the run ends without a message.
    if (!FolderExists(browsedFolder)) return false;
    folder = browsedFolder;
  }
  if (!FolderExists(folder)) {
    if (!observer_.ConfirmCreateFolder(folder)) return false;
    // A folder that cannot be created makes the first write fail, which ends the run.
    CreateFolderPath(folder);
  }
  observer_.OutputFolderChosen(folder);
  return true;
}

void ConversionRun::ConvertFiles(const SelectedFiles& files, const std::string& folder) {
  const std::size_t count = files.Count();
  observer_.SetFileCount(count);
  // Inputs are numbered from 1: the file at position 2 is converted as index 3.
  PendingInputs pending(count, [&files](std::size_t i) { return files.PathAt(i); });
  // If ShowFile for file 3 reports a cancel, file 3 is still written and file 4 is never started.
  for (std::size_t i = 0; i < count && keepGoing_; ++i) {
    if (!ConvertOrEnd(files.PathAt(i), folder, i + 1, pending)) return;
  }
}

bool ConversionRun::ConvertOrEnd(const std::string& input, const std::string& folder, std::uint64_t index,
                                 PendingInputs& pending) {
  // Every exception ends the run here; types other than std::exception are reported as "unknown
  // error".
  try {
    return ConvertFile(input, folder, index, pending);
  } catch (const std::exception& error) {
    observer_.RunFailed(input, error.what());
  } catch (...) {
    observer_.RunFailed(input, "unknown error");
  }
  return false;
}

bool ConversionRun::ConvertFile(const std::string& input, const std::string& folder, std::uint64_t index,
                                PendingInputs& pending) {
  const FileNamesGroup names = settings_.CurrentSettings().FileNames;
  // The naming may have changed while the run handled events.
  if (const std::string refusal = CheckNamingSettings(names); !refusal.empty()) throw WriteError(refusal);
  const std::string outputPath = BuildOutputPath(folder, BuildOutputName(input, index, names));

  keepGoing_ = observer_.ShowFile(input, outputPath);

  if (PathExists(outputPath) != PathMissing) {
    // The index counts from 1, positions from 0.
    if (pending.PendingAfter(outputPath, index - 1)) {
      observer_.FileSkipped(input, outputPath, std::string(kIsAnInputOfThisRun));
      return true;
    }
    switch (ConfirmOverwrite(outputPath)) {
      case OverwriteAnswer::StopRun: return false;
      case OverwriteAnswer::Skip: observer_.FileSkipped(input, outputPath, {}); return true;
      case OverwriteAnswer::Write: break;
    }
  }
  std::string reason;
  // Every outcome other than Unreadable is reported as converted.
  if (TransformAndWrite(pipeline_, input, outputPath, jpeg_, &reason) == FileOutcome::Unreadable) {
    observer_.FileUnreadable(input, reason);
  } else {
    observer_.FileConverted(input, outputPath);
  }
  return true;
}

OverwriteAnswer ConversionRun::ConfirmOverwrite(const std::string& outputPath) {
  OverwriteAnswer answer;
  // A standing answer is used without asking; otherwise the front end is asked and Record turns
  // its choice into the answer returned. Only Start clears these answers; Run does not.
  if (answers_.Standing(answer)) return answer;
  return answers_.Record(observer_.AskOverwrite(outputPath));
}

}  // namespace kolvane
