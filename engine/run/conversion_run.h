#pragma once
// A conversion run over a selection, a folder or a folder tree, into one output folder. The run
// talks to its front end only through ConversionObserver, always on the thread that drives it and
// in run order (the window's run is driven off the window's thread: BackgroundRun); the files are converted ahead on the run engine's workers, and each is written only
// once the run has reached it and its overwrite question is answered.

#include <cstdint>
#include <string>

#include "engine/run/blocking_run_waiter.h"
#include "engine/run/conversion_observer.h"
#include "engine/run/overwrite_answers.h"
#include "engine/run/run_policy.h"
#include "engine/run/run_waiter.h"
#include "engine/run/selected_files.h"
#include "engine/run/settings_source.h"

namespace kolvane {

enum class ConvertScope { ConvertSelection, ConvertAll, ConvertAllRecursively };

class ConversionRun {
 public:
  // `settings` is asked afresh where the run needs a setting: the output folder at the start, the
  // naming, the transforms and the JPEG parameters for every file when it is queued (ahead of the
  // one shown) and again, when they have changed, for the later files whose conversion has not
  // started; "Explore files" at the end. `waiter` defaults to blocking (one given can be woken
  // when the settings change); `workers` 0 means one per processor.
  ConversionRun(const SettingsSource& settings, OverwriteAnswers& answers, ConversionObserver& observer,
                RunWaiter* waiter = nullptr, unsigned workers = 0);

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

  const SettingsSource& settings_;
  OverwriteAnswers& answers_;
  ConversionObserver& observer_;
  BlockingRunWaiter blockingWaiter_;
  RunWaiter& waiter_;
  unsigned workers_;
  OutputWriter writer_;
};

}  // namespace kolvane
