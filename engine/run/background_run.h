#pragma once
// A conversion run driven on a thread of its own, for a front end whose thread has to stay free to
// draw and react (the window's). The run talks to the front end only through calls handed to the
// front end's thread, in run order; a question holds up only the run's thread, until the front
// end answers it, whenever the user has.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/run/blocking_run_waiter.h"
#include "engine/run/conversion_run.h"
#include "engine/run/published_settings.h"

namespace kolvane {

// What a run tells and asks its front end, as ConversionObserver gives it, with the questions
// answered later: each is answered once, on the front end's thread, by calling `answer` (or `seen`
// once the user has read the message). Every call comes on the front end's thread.
class RunFrontEnd {
 public:
  virtual ~RunFrontEnd() = default;

  virtual void RunRefused(const std::string& message, std::function<void()> seen) = 0;
  virtual void ConfirmCreateFolder(const std::string& folder, std::function<void(bool)> answer) = 0;
  virtual void OutputFolderChosen(const std::string& folder) = 0;
  virtual void SetFileCount(std::uint64_t count) = 0;
  // Shows the file and returns at once whether the run is to go on after it.
  virtual bool ShowFile(const std::string& from, const std::string& to) = 0;
  virtual void AskOverwrite(const std::string& outputPath, std::function<void(OverwriteChoice)> answer) = 0;
  virtual void RunFailed(const std::string& file, const std::string& message) = 0;
  virtual void ExploreFolder(const std::string& folder, std::function<void()> seen) = 0;

  virtual void FileConverted(const std::string& /*input*/, const std::string& /*output*/) {}
  virtual void FileSkipped(const std::string& /*input*/, const std::string& /*output*/,
                           const std::string& /*reason*/) {}
  virtual void FileUnreadable(const std::string& /*input*/, const std::string& /*reason*/) {}
  virtual void FileDamaged(const std::string& /*input*/, const std::string& /*reason*/) {}
  virtual void FileOverSizeLimit(const std::string& /*input*/, const std::string& /*howFar*/) {}
};

class BackgroundRun {
 public:
  // Hands `call` to the front end's thread, to be called there after the calls handed before it.
  using Post = std::function<void(std::function<void()> call)>;
  // Called on the front end's thread once the run has ended, with the result of ConversionRun::Start.
  using Finished = std::function<void(bool)>;

  // `settings` as they stand when the run starts; `frontEnd` has to outlive this object.
  BackgroundRun(SettingsInUse settings, RunFrontEnd& frontEnd, Post post, Finished finished, unsigned workers = 0);
  // Closes the run and waits for its thread.
  ~BackgroundRun();
  BackgroundRun(const BackgroundRun&) = delete;
  BackgroundRun& operator=(const BackgroundRun&) = delete;

  // Called on the front end's thread, as are the rest. The selected paths are read here, before
  // the run's thread starts; nothing of `selection` is read later.
  void Start(ConvertScope scope, const std::string& browsedFolder, const SelectedFiles* selection);

  // The settings as they stand now, for the files the run names or starts from now on.
  void Publish(SettingsInUse settings);

  // The front end is called no more: a question waiting is answered as Cancel would answer it, and
  // so is every later one, so that the run ends after the file it is at. Called before the front
  // end goes away while the run lasts.
  void Close();

 private:
  class Channel;
  class Relay;

  PublishedSettings settings_;
  std::shared_ptr<Channel> channel_;
  std::unique_ptr<Relay> relay_;
  Finished finished_;
  unsigned workers_;
  BlockingRunWaiter waiter_;
  OverwriteAnswers answers_;
  std::jthread thread_;  // last: joined before the rest goes
};

}  // namespace kolvane
