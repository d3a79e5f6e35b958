/*
 * Carries one conversion run's side of the desktop program. Run events update the progress window,
 * and file outcomes are gathered in `outcomes_`, which the destructor hands to the run summary
 * once the progress window is deleted. Each question opens a self-deleting message box or
 * overwrite dialog and returns at once; the answer arrives later through the callback it was
 * given. `PostToWindowThread` queues calls onto the application object's thread, which is how a
 * background run reaches these methods.
 */
#include "engine/ui/conversion_dialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QWidget>

#include "engine/ui/overwrite_dialog.h"
#include "engine/ui/run_summary_dialog.h"
#include "platform/ui/byte_text.h"
#include "platform/ui/desktop_services.h"

namespace kolvane {

namespace {

const QString kCaption = QStringLiteral("Kolvane");
const char* const kCreateFolderQuestion =
    QT_TRANSLATE_NOOP("kolvane::ConversionDialogs", "The output folder does not exist. Do you want to create it?");

// Opens a message box that holds the program's other windows as a modal one does, without an
// event loop of its own; `closed` is given the button that closed it (Escape and the close box
// give the escape button).
void OpenMessageBox(QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons,
                    QWidget* owner, std::function<void(QMessageBox::StandardButton)> closed) {
  auto* box = new QMessageBox(icon, kCaption, text, buttons, owner);
  // The box frees itself once closed, so no caller keeps or deletes it.
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::ApplicationModal);
  // Only a box offering Ok makes it the default, so Enter answers Ok; in `ConfirmCreateFolder`
  // that means creating the folder.
  if (buttons.testFlag(QMessageBox::Ok)) box->setDefaultButton(QMessageBox::Ok);
  // Using the box as context ties the connection's life to the box. With standard buttons the
  // dialog's result is the button's value, so the cast recovers which one closed it.
  QObject::connect(box, &QDialog::finished, box, [closed = std::move(closed)](int result) {
    closed(static_cast<QMessageBox::StandardButton>(result));
  });
  box->show();
}

}  // namespace

ConversionDialogs::ConversionDialogs(QWidget* mainWindow, ShowOutputFolder showOutputFolder)
    : mainWindow_(mainWindow),
      showOutputFolder_(std::move(showOutputFolder)),
      progress_(new ProgressDialog(mainWindow)) {}

ConversionDialogs::~ConversionDialogs() {
  // Deleted before the summary opens, so the progress window is gone by then. If the main window
  // already destroyed it, the `QPointer` is null and the delete does nothing.
  delete progress_.data();
  RunSummaryDialog::ShowIfNeeded(outcomes_, mainWindow_);
}

void ConversionDialogs::RequestStop() {
  // Null once the main window has destroyed the progress window, in which case there is nothing to
  // stop.
  if (progress_) progress_->StopRun();
}

void ConversionDialogs::RunRefused(const std::string& message, std::function<void()> seen) {
  OpenMessageBox(QMessageBox::Warning, QString::fromStdString(message), QMessageBox::Ok, mainWindow_,
                 [seen = std::move(seen)](QMessageBox::StandardButton) { seen(); });
}

void ConversionDialogs::ConfirmCreateFolder(const std::string& /*folder*/, std::function<void(bool)> answer) {
  // The folder's path is not put into the question; only the fixed, translated text is shown.
  const QString question = QCoreApplication::translate("kolvane::ConversionDialogs", kCreateFolderQuestion);
  OpenMessageBox(QMessageBox::Question, question, QMessageBox::Ok | QMessageBox::Cancel, mainWindow_,
                 [answer = std::move(answer)](QMessageBox::StandardButton button) {
                   answer(button == QMessageBox::Ok);
                 });
}

void ConversionDialogs::OutputFolderChosen(const std::string& folder) {
  if (showOutputFolder_) showOutputFolder_(folder);
}

void ConversionDialogs::SetFileCount(std::uint64_t count) {
  // The count reaches `outcomes_` even when the progress window no longer exists.
  outcomes_.FileCount(count);
  if (progress_) progress_->SetFileCount(count);
}

bool ConversionDialogs::ShowFile(const std::string& from, const std::string& to) {
  if (!progress_) return false;
  progress_->ShowAndActivate();
  return progress_->ShowFile(from, to);
}

void ConversionDialogs::AskOverwrite(const std::string& outputPath, std::function<void(OverwriteChoice)> answer) {
  // The question sits over whatever window the user is in, falling back to the run's window when
  // none of the program's windows is active.
  QWidget* active = QApplication::activeWindow();
  OverwriteDialog::Open(outputPath, active ? active : RunWindow(), std::move(answer));
}

// Told at the end of the run, in its summary, with the files left out before.
void ConversionDialogs::RunFailed(const std::string& file, const std::string& message) {
  outcomes_.Failed(file, message);
}

void ConversionDialogs::FileConverted(const std::string& /*input*/, const std::string& /*output*/) {
  outcomes_.Converted();
}

void ConversionDialogs::FileSkipped(const std::string& input, const std::string& output,
                                    const std::string& reason) {
  outcomes_.Skipped(input, output, reason);
}

void ConversionDialogs::FileUnreadable(const std::string& input, const std::string& reason) {
  outcomes_.Unreadable(input, reason);
}

void ConversionDialogs::FileDamaged(const std::string& input, const std::string& reason) {
  outcomes_.Damaged(input, reason);
}

void ConversionDialogs::FileOverSizeLimit(const std::string& input, const std::string& howFar) {
  outcomes_.OverSizeLimit(input, howFar);
}

void ConversionDialogs::ExploreFolder(const std::string& folder, std::function<void()> seen) {
  // `seen` is called exactly once: at once when the folder opened, otherwise after the warning box
  // closes.
  if (Desktop().Explore(folder)) {
    seen();
    return;
  }
  const QString text =
      QCoreApplication::translate("kolvane::ConversionDialogs",
                                  "The output folder %1 cannot be shown: this desktop has no program that opens "
                                  "folders.")
          .arg(FromBytes(folder));
  OpenMessageBox(QMessageBox::Warning, text, QMessageBox::Ok, mainWindow_,
                 [seen = std::move(seen)](QMessageBox::StandardButton) { seen(); });
}

QWidget* ConversionDialogs::RunWindow() const {
  // A hidden progress window is never used as an owner.
  if (progress_ && progress_->isVisible()) return progress_.data();
  return mainWindow_.data();
}

BackgroundRun::Post PostToWindowThread() {
  return [](std::function<void()> call) {
    // A queued call on the application object runs on that object's thread once its event loop
    // reaches it, after events already waiting.
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(call), Qt::QueuedConnection);
  };
}

}  // namespace kolvane
