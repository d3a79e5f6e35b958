#pragma once
// The progress window of a conversion run: which file is converted into which output, a bar that
// advances by one per file, and Cancel. The run is driven off the window's thread, so the window
// stays responsive throughout; a click on Cancel is seen when the run next shows a file.

#include <QDialog>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/ui/dialog_builder.h"

class QCloseEvent;
class QKeyEvent;
class QLabel;
class QProgressBar;

namespace kolvane {

class ProgressDialog : public QDialog {
  Q_OBJECT

 public:
  // Modeless, owned by `owner`, created hidden; centred on the screen.
  explicit ProgressDialog(QWidget* owner);

  // True until Cancel is clicked; the window stays open either way.
  bool KeepGoing() const { return keepGoing_; }
  // Asks the run to end before its next file, as a click on Cancel does.
  void StopRun() { keepGoing_ = false; }

  // The bar runs from 0 to `count`. Counts beyond the bar's int range are scaled down, never cut.
  void SetFileCount(std::uint64_t count);
  // Shows the window (normal size, in front, active); the run does this for every file.
  void ShowAndActivate();
  // Shows the two paths, fitted to their labels, advances the bar by one, says how far the run is
  // ("8 of 30") once the count is known, and returns KeepGoing.
  bool ShowFile(const std::string& from, const std::string& to);

  QWidget* Control(int id) const { return controls_.Control(id); }

 public slots:
  // Escape does nothing here; only Cancel stops the run.
  void reject() override {}

 protected:
  // The window has no close box; a window manager that shows one anyway gets Cancel's effect.
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void StepBar();
  void UpdateBar();

  BuiltDialog controls_;
  QProgressBar* bar_ = nullptr;
  QLabel* from_ = nullptr;
  QLabel* to_ = nullptr;
  QLabel* countLabel_ = nullptr;
  bool keepGoing_ = true;
  bool centred_ = false;
  // The bar's range and position in files; the widget shows them scaled into its int range.
  std::uint64_t count_ = 100;  // the range a new bar has before SetFileCount
  std::uint64_t position_ = 0;
  std::optional<std::uint64_t> fileCount_;  // the run's files, once told
  std::uint64_t filesShown_ = 0;
};

}  // namespace kolvane
