#pragma once
// The question asked before an existing output file is replaced.

#include <QDialog>

#include <functional>
#include <string>

#include "engine/run/overwrite_answers.h"
#include "platform/ui/dialog_builder.h"

namespace kolvane {

class OverwriteDialog : public QDialog {
  Q_OBJECT

 public:
  // The dialog's buttons; each ends it with its id as the result.
  enum Button { kYesButton = 1, kCancelButton = 2, kYesToAllButton = 6, kNoButton = 7, kNoToAllButton = 8 };

  // `outputPath` is the full path of the existing file; the dialog shows it shortened. Shown, it is
  // centred over `owner`, which is brought to the front, and becomes the active window.
  OverwriteDialog(const std::string& outputPath, QWidget* owner);

  // Opens the question, modal to the program's other windows, and returns at once; `answer` is
  // given the user's choice when the dialog closes. Escape and the close box answer Cancel.
  static void Open(const std::string& outputPath, QWidget* owner, std::function<void(OverwriteChoice)> answer);

  QWidget* Control(int id) const { return controls_.Control(id); }

 public slots:
  void reject() override { done(kCancelButton); }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void ShowQuestionIcon();

  BuiltDialog controls_;
};

}  // namespace kolvane
