#include "app/user_prompts.h"

#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>

#include "platform/config_paths.h"

namespace kolvane {

namespace {

const char* const kSettingsFilter = "Kolvane settings (*.atg)";
const char* const kSettingsSuffix = "atg";
const char* const kSaveTitle = "Select file";
const char* const kOpenTitle = "Open file";
const char* const kFolderTitle = "Choose a folder for saved of the transformed files";

// The "Settings" folder when it exists (the program never creates it), else the configuration folder.
QString SettingsStartFolder() {
  const QString settings = QFile::decodeName(SettingsFolder().c_str());
  return QDir(settings).exists() ? settings : QFile::decodeName(ConfigFolder().c_str());
}

}  // namespace

std::optional<QString> DesktopPrompts::ChooseSettingsFile(QWidget* owner, bool forSaving) {
  QFileDialog dialog(owner, forSaving ? kSaveTitle : kOpenTitle, SettingsStartFolder(), kSettingsFilter);
  dialog.setDefaultSuffix(kSettingsSuffix);
  dialog.setAcceptMode(forSaving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(forSaving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // Saving writes the keys into an existing file, keeping its other sections: nothing to confirm.
  dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front();
}

std::optional<QString> DesktopPrompts::ChooseOutputFolder(QWidget* owner) {
  const QString folder = QFileDialog::getExistingDirectory(owner, kFolderTitle);
  if (folder.isEmpty()) return std::nullopt;
  return folder;
}

std::optional<ColorRef> DesktopPrompts::ChooseColour(QWidget* owner, ColorRef current) {
  const QColor chosen = QColorDialog::getColor(QColor(RedOf(current), GreenOf(current), BlueOf(current)), owner);
  if (!chosen.isValid()) return std::nullopt;
  return MakeColorRef(chosen.red(), chosen.green(), chosen.blue());
}

}  // namespace kolvane
