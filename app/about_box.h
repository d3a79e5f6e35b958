#pragma once
// The modal about box (template 155): the banner, the program's name and version, what it does,
// and two links, to the product page and to a new e-mail to the support address, both taken from
// the build configuration. OK closes it (and so does the window manager's close, should it offer
// one); Escape does nothing.

#include <QDialog>

#include "platform/ui/dialog_builder.h"

class QCloseEvent;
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

  // Escape does nothing.
  void reject() override {}

 protected:
  // The box has no close box; a window manager that shows one anyway gets OK's effect.
  void closeEvent(QCloseEvent* event) override;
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
