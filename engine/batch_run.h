#pragma once
// A conversion run over a selection, a folder or a folder tree, into one output folder. The run
// talks to its front end only through ConversionObserver, always on the thread that started it and
// in run order; the files are converted ahead on the run engine's workers, and each is written only
// once the run has reached it and its overwrite question is answered.

#include <cstdint>
#include <string>

#include "engine/blocking_run_waiter.h"
#include "engine/overwrite_answers.h"
#include "engine/run_policy.h"
#include "engine/run_waiter.h"
#include "engine/transform_pipeline.h"
#include "settings/jpeg_parameters.h"

namespace kolvane {

enum class ConvertScope { ConvertSelection, ConvertAll, ConvertAllRecursively };

// The selected files of the file list, all read when the run starts.
class SelectedFiles {
 public:
  virtual ~SelectedFiles() = default;
  virtual std::size_t Count() const = 0;
  // Full path of the i-th selected item in list order (empty when it has none).
  virtual std::string PathAt(std::size_t i) const = 0;
};

class ConversionObserver {
 public:
  virtual ~ConversionObserver() = default;

  // The naming settings cannot be used; nothing is converted.
  virtual void RunRefused(const std::string& message) = 0;
  // "The output folder does not exist. Do you want to create it?" True for OK.
  virtual bool ConfirmCreateFolder(const std::string& folder) = 0;
  // The folder the run writes into; the output folder box shows it from now on.
  virtual void OutputFolderChosen(const std::string& folder) = 0;
  virtual void SetFileCount(std::uint64_t count) = 0;
  // Shows the progress window with the two full paths, advances its bar by one and handles the waiting
  // events (this is where a cancel is seen). Returns whether the run is to go on after this file.
  virtual bool ShowFile(const std::string& from, const std::string& to) = 0;
  // The overwrite question, asked only when no standing answer applies.
  virtual OverwriteChoice AskOverwrite(const std::string& outputPath) = 0;
  // An error ended the run at this file.
  virtual void RunFailed(const std::string& file, const std::string& message) = 0;
  // "Explore files" is ticked and the run reached its end.
  virtual void ExploreFolder(const std::string& folder) = 0;

  // Outcome of each file the run came to; for front ends that summarise.
  virtual void FileConverted(const std::string& /*input*/, const std::string& /*output*/) {}
  // `reason` is empty when the overwrite answer skipped the file.
  virtual void FileSkipped(const std::string& /*input*/, const std::string& /*output*/,
                           const std::string& /*reason*/) {}
  virtual void FileUnreadable(const std::string& /*input*/, const std::string& /*reason*/) {}
  // Told after FileConverted for a file that ends early or is damaged: its picture was converted
  // as far as it could be read.
  virtual void FileDamaged(const std::string& /*input*/, const std::string& /*reason*/) {}
};

class ConversionRun {
 public:
  // `settings` is read afresh where the run needs a setting: the output folder at the start, the
  // naming and the transforms for every file when it is queued (ahead of the one shown) and again,
  // when they have changed, for the later files whose conversion has not started; "Explore files"
  // at the end. `jpeg` is read as the settings are. `waiter` (the window's keeps handling events)
  // defaults to blocking; `workers` 0 means one per processor.
  ConversionRun(const PipelineHost& settings, const JpegParameters& jpeg, OverwriteAnswers& answers,
                ConversionObserver& observer, RunWaiter* waiter = nullptr, unsigned workers = 0);

  // Writes the outputs with `writer` instead of WriteFileAtomically (a test's failing disk).
  void SetWriter(OutputWriter writer) { writer_ = std::move(writer); }

  // Clears the standing overwrite answers, runs, and opens the output folder when "Explore files"
  // is ticked and the run got past the output folder. Returns the result of Run.
  bool Start(ConvertScope scope, const std::string& browsedFolder, const SelectedFiles* selection);

  // The run itself. False when it ends before converting anything because of the output folder
  // or the naming settings; true otherwise, also when cancelled or ended by an error.
  bool Run(ConvertScope scope, const std::string& browsedFolder, const SelectedFiles* selection);

 private:
  bool SettleOutputFolder(const std::string& browsedFolder, std::string& folder);

  const PipelineHost& settings_;
  const JpegParameters& jpeg_;
  OverwriteAnswers& answers_;
  ConversionObserver& observer_;
  BlockingRunWaiter blockingWaiter_;
  RunWaiter& waiter_;
  unsigned workers_;
  OutputWriter writer_;
};

}  // namespace kolvane
