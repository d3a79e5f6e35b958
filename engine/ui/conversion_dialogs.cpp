#include "engine/ui/conversion_dialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QWidget>

#include "engine/ui/overwrite_dialog.h"
#include "engine/ui/run_summary_dialog.h"
#include "platform/ui/byte_text.h"
#include "platform/ui/desktop_services.h"

namespace kolvane {

namespace {

const QString kCaption = QStringLiteral("Kolvane");
const QString kCreateFolderQuestion =
    QStringLiteral("The output folder does not exist. Do you want to create it?");
}  // namespace

ConversionDialogs::ConversionDialogs(QWidget* mainWindow, ShowOutputFolder showOutputFolder)
    : mainWindow_(mainWindow),
      showOutputFolder_(std::move(showOutputFolder)),
      progress_(new ProgressDialog(mainWindow)) {}

ConversionDialogs::~ConversionDialogs() {
  delete progress_.data();
  RunSummaryDialog::ShowIfNeeded(outcomes_, mainWindow_);
}

void ConversionDialogs::RequestStop() {
  if (progress_) progress_->StopRun();
}

void ConversionDialogs::RunRefused(const std::string& message) {
  QMessageBox::warning(mainWindow_, kCaption, QString::fromStdString(message));
}

bool ConversionDialogs::ConfirmCreateFolder(const std::string& /*folder*/) {
  QMessageBox question(QMessageBox::Question, kCaption, kCreateFolderQuestion, QMessageBox::Ok | QMessageBox::Cancel,
                       mainWindow_);
  question.setDefaultButton(QMessageBox::Ok);
  return question.exec() == QMessageBox::Ok;
}

void ConversionDialogs::OutputFolderChosen(const std::string& folder) {
  if (showOutputFolder_) showOutputFolder_(folder);
}

void ConversionDialogs::SetFileCount(std::uint64_t count) {
  outcomes_.FileCount(count);
  if (progress_) progress_->SetFileCount(count);
}

bool ConversionDialogs::ShowFile(const std::string& from, const std::string& to) {
  if (!progress_) return false;
  progress_->ShowAndActivate();
  return progress_->ShowFile(from, to);
}

OverwriteChoice ConversionDialogs::AskOverwrite(const std::string& outputPath) {
  QWidget* active = QApplication::activeWindow();
  return OverwriteDialog::Ask(outputPath, active ? active : RunWindow());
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

void ConversionDialogs::ExploreFolder(const std::string& folder) {
  if (Desktop().Explore(folder)) return;
  const QString text =
      QCoreApplication::translate("kolvane::ConversionDialogs",
                                  "The output folder %1 cannot be shown: this desktop has no program that opens "
                                  "folders.")
          .arg(FromBytes(folder));
  QMessageBox::warning(mainWindow_, kCaption, text);
}

QWidget* ConversionDialogs::RunWindow() const {
  if (progress_ && progress_->isVisible()) return progress_.data();
  return mainWindow_.data();
}

}  // namespace kolvane
