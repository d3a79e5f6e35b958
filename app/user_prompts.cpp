#include "app/user_prompts.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QUrl>

#include <filesystem>
#include <system_error>

#include "platform/config_paths.h"
#include "platform/ui/byte_text.h"

namespace kolvane {

namespace {

const char* const kSettingsFilter = QT_TRANSLATE_NOOP("kolvane::UserPrompts", "Kolvane settings (*.atg)");
const char* const kSettingsSuffix = "atg";
const char* const kSaveTitle = QT_TRANSLATE_NOOP("kolvane::UserPrompts", "Select file");
const char* const kOpenTitle = QT_TRANSLATE_NOOP("kolvane::UserPrompts", "Open file");
const char* const kFolderTitle =
    QT_TRANSLATE_NOOP("kolvane::UserPrompts", "Choose a folder for saved of the transformed files");
const char* const kFolderStatusName = "folderStatus";

QString Translated(const char* text) { return QCoreApplication::translate("kolvane::UserPrompts", text); }

// The desktop's dialog (its portal where there is one) is handed the start folder as text, which
// cannot hold a name that is not UTF-8: such a start opens the toolkit's own dialog, which shows
// it and gives it back through PathBytes.
bool TheDesktopsDialogCanStartIn(const std::string& start) { return ToBytes(FromBytes(start)) == start; }

// The desktop's dialog answers with an address that keeps the chosen name's bytes; the toolkit's
// own answers with the text it shows, whose names PathBytes looks up again.
std::string ChosenFolderBytes(const QFileDialog& dialog) {
  if (!dialog.selectedUrls().isEmpty()) {
    const std::string fromAddress = UrlPathBytes(dialog.selectedUrls().front());
    std::error_code error;
    if (!fromAddress.empty() && std::filesystem::is_directory(fromAddress, error)) return fromAddress;
  }
  return PathBytes(dialog.selectedFiles().front());
}

}  // namespace

std::unique_ptr<QFileDialog> MakeSettingsFileDialog(QWidget* owner, bool forSaving) {
  // A folder that does not exist would be read as a folder and a file name.
  const QString folder = FromBytes(EnsureSettingsFolder().string());
  auto dialog = std::make_unique<QFileDialog>(owner, Translated(forSaving ? kSaveTitle : kOpenTitle), folder,
                                              Translated(kSettingsFilter));
  dialog->setDefaultSuffix(kSettingsSuffix);
  dialog->setAcceptMode(forSaving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog->setFileMode(forSaving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // Saving writes the keys into an existing file, keeping its other sections: nothing to confirm.
  dialog->setOption(QFileDialog::DontConfirmOverwrite, true);
  dialog->selectFile(QString());
  return dialog;
}

std::optional<std::string> DesktopPrompts::ChooseSettingsFile(QWidget* owner, bool forSaving) {
  const std::unique_ptr<QFileDialog> dialog = MakeSettingsFileDialog(owner, forSaving);
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return std::nullopt;
  return PathBytes(dialog->selectedFiles().front());
}

std::unique_ptr<QFileDialog> MakeOutputFolderDialog(QWidget* owner, const std::string& start) {
  const QString startFolder = FromBytes(start);
  const bool startExists = !start.empty() && QFileInfo(startFolder).isDir();
  auto dialog = std::make_unique<QFileDialog>(owner, Translated(kFolderTitle), startExists ? startFolder : QDir::homePath());
  // The desktop's own dialog shows the chosen folder itself; the toolkit's gets a status line.
  dialog->setOption(QFileDialog::DontUseNativeDialog, !TheDesktopsDialogCanStartIn(start));
  dialog->setOption(QFileDialog::ShowDirsOnly, true);
  dialog->setFileMode(QFileDialog::Directory);
  dialog->selectFile(QString());
  auto* status = new QLabel(dialog.get());
  status->setObjectName(kFolderStatusName);
  status->setTextFormat(Qt::PlainText);
  if (auto* grid = qobject_cast<QGridLayout*>(dialog->layout())) {
    grid->addWidget(status, grid->rowCount(), 0, 1, grid->columnCount());
  }
  // The folder picked in the list, or the one just opened. The signals carry the path: when a
  // folder is opened, the dialog's selection still names the one it was opened from.
  QFileDialog* shown = dialog.get();
  auto showFolder = [shown, status](const QString& path) {
    status->setText(QDir::toNativeSeparators(path.isEmpty() ? shown->directory().absolutePath() : path));
  };
  QObject::connect(shown, &QFileDialog::currentChanged, status, showFolder);
  QObject::connect(shown, &QFileDialog::directoryEntered, status, showFolder);
  return dialog;
}

QLabel* FolderStatusLine(const QFileDialog& dialog) { return dialog.findChild<QLabel*>(kFolderStatusName); }

std::optional<std::string> DesktopPrompts::ChooseOutputFolder(QWidget* owner, const std::string& shown) {
  const std::unique_ptr<QFileDialog> dialog = MakeOutputFolderDialog(owner, shown);
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return std::nullopt;
  if (dialog->selectedFiles().front().isEmpty()) return std::nullopt;
  return ChosenFolderBytes(*dialog);
}

std::optional<ColorRef> DesktopPrompts::ChooseColour(QWidget* owner, ColorRef current) {
  const QColor chosen = QColorDialog::getColor(QColor(RedOf(current), GreenOf(current), BlueOf(current)), owner);
  if (!chosen.isValid()) return std::nullopt;
  return MakeColorRef(chosen.red(), chosen.green(), chosen.blue());
}

}  // namespace kolvane
