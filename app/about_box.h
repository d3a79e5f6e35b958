#pragma once
// The modal about box (template 155): the banner, the program's name and version, what it does,
// and two links, to the product page and to a new e-mail to the support address, both taken from
// the build configuration. Only its OK button closes it: Escape and the window manager's close do
// nothing.

#include <QDialog>

#include "platform/ui/dialog_builder.h"

class QShowEvent;

namespace kolvane {

class LinkLabel;

class AboutBox : public QDialog {
  Q_OBJECT

 public:
  // Centred over `owner` within the work area when first shown.
  explicit AboutBox(QWidget* owner = nullptr);

  QWidget* Control(int id) const { return controls_.Control(id); }
  LinkLabel* PageLink() const { return pageLink_; }
  LinkLabel* SupportLink() const { return supportLink_; }

  // Escape and the window manager's close end here (QDialog's close event asks reject()).
  void reject() override {}

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ShowProgramName();
  void ShowBanner();
  void MakeLinks();

  BuiltDialog controls_;
  LinkLabel* pageLink_ = nullptr;
  LinkLabel* supportLink_ = nullptr;
  bool centred_ = false;
};

// Shows the about box modally, owned by the active window (by `owner` when no window is active),
// and returns when it is closed.
void ShowAboutBox(QWidget* owner);

}  // namespace kolvane
