#include "engine/ui/progress_dialog.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>

#include <climits>

#include "controls/button_factory.h"
#include "controls/window_helpers.h"
#include "engine/ui/path_label.h"
#include "platform/ui/window_buttons.h"
#include "res/resource_ids.h"

namespace kolvane {

namespace {

constexpr std::uint64_t kBarMaximum = INT_MAX;

// A divisor that brings `count` into the bar's int range; 1 while it fits.
std::uint64_t BarScale(std::uint64_t count) { return count <= kBarMaximum ? 1 : count / kBarMaximum + 1; }

}  // namespace

ProgressDialog::ProgressDialog(QWidget* owner)
    : QDialog(owner) {
  // Closing does nothing here: only Cancel stops a run.
  SetDialogButtons(this, CloseBox::None);
  setModal(false);
  controls_ = BuildDialog(LoadDialogTemplate("progress-229.dlg"), this, MakeImageButton);
  SetUpProgressButtons(controls_);
  bar_ = controls_.Get<QProgressBar>(ids::kProgressBar);
  from_ = controls_.Get<QLabel>(ids::kProgressFrom);
  to_ = controls_.Get<QLabel>(ids::kProgressTo);
  countLabel_ = controls_.Get<QLabel>(ids::kProgressCount);
  // File names are shown as they are, never read as markup.
  from_->setTextFormat(Qt::PlainText);
  to_->setTextFormat(Qt::PlainText);
  if (auto* cancel = controls_.Get<QAbstractButton>(ids::kProgressCancel)) {
    connect(cancel, &QAbstractButton::clicked, this, [this] { keepGoing_ = false; });
  }
  UpdateBar();
}

void ProgressDialog::SetFileCount(std::uint64_t count) {
  count_ = count;
  position_ = 0;
  fileCount_ = count;
  filesShown_ = 0;
  UpdateBar();
}

void ProgressDialog::ShowAndActivate() {
  showNormal();
  raise();
  activateWindow();
}

bool ProgressDialog::ShowFile(const std::string& from, const std::string& to) {
  ShowPathInLabel(from_, from);
  ShowPathInLabel(to_, to);
  StepBar();
  ++filesShown_;
  if (countLabel_ && fileCount_ && filesShown_ <= *fileCount_) {
    countLabel_->setText(tr("%1 of %2").arg(filesShown_).arg(*fileCount_));
  }
  return keepGoing_;
}

void ProgressDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Centred when first shown, once the window frame is known; later the user may move it.
  if (centred_) return;
  centred_ = true;
  CentreWindow(this);
}

void ProgressDialog::closeEvent(QCloseEvent* event) {
  event->ignore();
  StopRun();
}

void ProgressDialog::keyPressEvent(QKeyEvent* event) {
  // Skips the dialog's own keys (Escape rejects, Enter clicks the default button): during a run
  // only a click on Cancel stops it.
  QWidget::keyPressEvent(event);
}

void ProgressDialog::StepBar() {
  // Past the maximum the bar starts again from the minimum, as the platform's bar does.
  position_ = position_ >= count_ ? 0 : position_ + 1;
  UpdateBar();
}

void ProgressDialog::UpdateBar() {
  const std::uint64_t scale = BarScale(count_);
  bar_->setRange(0, static_cast<int>(count_ / scale));
  bar_->setValue(static_cast<int>(position_ / scale));
}

}  // namespace kolvane
