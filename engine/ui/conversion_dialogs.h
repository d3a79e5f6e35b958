#pragma once
// The desktop program's side of one conversion run: the progress window, the overwrite question
// and the run's message boxes. The run is driven off the window's thread (BackgroundRun); these
// are called on the window's thread, and a question opens its window and returns at once, the
// answer following once the user has given it.

#include <QPointer>
#include <QString>

#include <functional>
#include <string>

#include "engine/run/background_run.h"
#include "engine/run/run_outcomes.h"
#include "engine/ui/progress_dialog.h"

class QWidget;

namespace kolvane {

// One object per run: the progress window is created (hidden) with it and destroyed with it. When
// it goes and the run left files out, the run's summary window opens.
class ConversionDialogs : public RunFrontEnd {
 public:
  // Writes the folder the run uses (its path in bytes) into the output folder box.
  using ShowOutputFolder = std::function<void(const std::string& folder)>;

  // `mainWindow` owns the progress window and the questions asked before the first file.
  ConversionDialogs(QWidget* mainWindow, ShowOutputFolder showOutputFolder);
  ~ConversionDialogs() override;
  ConversionDialogs(const ConversionDialogs&) = delete;
  ConversionDialogs& operator=(const ConversionDialogs&) = delete;

  // Ends the run before its next file, as Cancel in the progress window does.
  void RequestStop();
  ProgressDialog* Progress() const { return progress_.data(); }

  void RunRefused(const std::string& message, std::function<void()> seen) override;
  void ConfirmCreateFolder(const std::string& folder, std::function<void(bool)> answer) override;
  void OutputFolderChosen(const std::string& folder) override;
  void SetFileCount(std::uint64_t count) override;
  bool ShowFile(const std::string& from, const std::string& to) override;
  void AskOverwrite(const std::string& outputPath, std::function<void(OverwriteChoice)> answer) override;
  void RunFailed(const std::string& file, const std::string& message) override;
  void ExploreFolder(const std::string& folder, std::function<void()> seen) override;
  void FileConverted(const std::string& input, const std::string& output) override;
  void FileSkipped(const std::string& input, const std::string& output, const std::string& reason) override;
  void FileUnreadable(const std::string& input, const std::string& reason) override;
  void FileDamaged(const std::string& input, const std::string& reason) override;
  void FileOverSizeLimit(const std::string& input, const std::string& howFar) override;

 private:
  // Where the run's messages belong: the progress window once shown, else the main window.
  QWidget* RunWindow() const;

  QPointer<QWidget> mainWindow_;
  ShowOutputFolder showOutputFolder_;
  // Owned; a child of the main window, so it is gone too should that window go first.
  QPointer<ProgressDialog> progress_;
  RunOutcomes outcomes_;
};

// Hands a call to the window's thread, behind the events already waiting there: how a run driven
// off that thread reaches ConversionDialogs.
BackgroundRun::Post PostToWindowThread();

}  // namespace kolvane
