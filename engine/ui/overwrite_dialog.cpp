#include "engine/ui/overwrite_dialog.h"

#include <QAbstractButton>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "controls/button_factory.h"
#include "controls/window_helpers.h"
#include "engine/ui/path_label.h"
#include "platform/ui/window_buttons.h"
#include "res/resource_ids.h"

namespace kolvane {

namespace {

constexpr OverwriteDialog::Button kButtons[] = {
    OverwriteDialog::kYesButton, OverwriteDialog::kYesToAllButton, OverwriteDialog::kNoButton,
    OverwriteDialog::kCancelButton, OverwriteDialog::kNoToAllButton};

OverwriteChoice ChoiceOf(int result) {
  switch (result) {
    case OverwriteDialog::kYesButton: return OverwriteChoice::Yes;
    case OverwriteDialog::kYesToAllButton: return OverwriteChoice::YesToAll;
    case OverwriteDialog::kNoButton: return OverwriteChoice::No;
    case OverwriteDialog::kNoToAllButton: return OverwriteChoice::NoToAll;
    default: return OverwriteChoice::Cancel;
  }
}

}  // namespace

OverwriteDialog::OverwriteDialog(const std::string& outputPath, QWidget* owner)
    : QDialog(owner) {
  SetDialogButtons(this, CloseBox::Offered);  // the close box answers Cancel
  controls_ = BuildDialog(LoadDialogTemplate("overwrite-159.dlg"), this, MakeImageButton);
  SetUpOverwriteButtons(controls_);
  for (Button id : kButtons) {
    auto* button = controls_.Get<QAbstractButton>(id);
    if (!button) continue;
    // Enter answers with the button that has the focus (Yes when the dialog opens).
    if (auto* push = qobject_cast<QPushButton*>(button)) push->setAutoDefault(true);
    connect(button, &QAbstractButton::clicked, this, [this, id] { done(id); });
  }
  ShowQuestionIcon();
  auto* path = controls_.Get<QLabel>(ids::kOverwritePath);
  path->setTextFormat(Qt::PlainText);
  ShowPathInLabel(path, outputPath);
  // The first button in the tab order has the focus when the question opens.
  controls_.Control(kYesButton)->setFocus();
}

void OverwriteDialog::Open(const std::string& outputPath, QWidget* owner,
                           std::function<void(OverwriteChoice)> answer) {
  auto* dialog = new OverwriteDialog(outputPath, owner);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::ApplicationModal);
  connect(dialog, &QDialog::finished, dialog, [answer = std::move(answer)](int result) { answer(ChoiceOf(result)); });
  dialog->show();
}

void OverwriteDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Centred once shown, when the window frame is known.
  CentreWindow(this, parentWidget());
  if (QWidget* owner = parentWidget()) owner->raise();
  raise();
  activateWindow();
}

void OverwriteDialog::ShowQuestionIcon() {
  auto* control = controls_.Get<QLabel>(ids::kOverwriteIcon);
  const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
  const QIcon icon = style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, this);
  // An icon control takes the size of its icon, from its top-left corner; an icon is not enlarged.
  const QSize size = icon.actualSize(QSize(side, side));
  control->setPixmap(icon.pixmap(size));
  control->resize(size);
}

}  // namespace kolvane
