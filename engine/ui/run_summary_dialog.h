#pragma once
// The window that ends a run which did not convert every file, or converted damaged ones or ones
// over the size limit: each such file, what happened to it and why, and the run's counts. A run
// that converted every file from a sound file within the limit shows nothing, nor does one
// cancelled before it converted anything.

#include <QDialog>

#include "engine/run/run_outcomes.h"

class QLabel;
class QTreeWidget;

namespace kolvane {

class RunSummaryDialog : public QDialog {
  Q_OBJECT

 public:
  RunSummaryDialog(const RunOutcomes& outcomes, QWidget* owner);

  // Opens the window (modeless, deleted when closed) when `outcomes` is worth a summary; else nothing.
  static RunSummaryDialog* ShowIfNeeded(const RunOutcomes& outcomes, QWidget* owner);

  QTreeWidget* Files() const { return files_; }
  QLabel* HeadlineLabel() const { return headline_; }
  QLabel* Counts() const { return counts_; }

 private:
  QTreeWidget* files_;
  QLabel* headline_;
  QLabel* counts_;
};

}  // namespace kolvane
