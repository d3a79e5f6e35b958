#pragma once
// The questions the main window asks through the desktop's standard dialogs (files, folders,
// colours). Tests replace them with scripted answers.

#include <QString>

#include <memory>
#include <optional>
#include <string>

#include "platform/colour_ref.h"

class QFileDialog;
class QLabel;
class QWidget;

namespace kolvane {

class UserPrompts {
 public:
  virtual ~UserPrompts() = default;
  // A settings file to write (`forSaving`) or to read; nullopt when cancelled. Paths are in bytes.
  virtual std::optional<std::string> ChooseSettingsFile(QWidget* owner, bool forSaving) = 0;
  // The output folder; nullopt when cancelled or when the choice has no file-system path. The
  // chooser starts in `shown` (the folder the output folder box names, in bytes) when it exists.
  virtual std::optional<std::string> ChooseOutputFolder(QWidget* owner, const std::string& shown) = 0;
  virtual std::optional<ColorRef> ChooseColour(QWidget* owner, ColorRef current) = 0;
};

// The dialog that chooses a settings file: it opens in the settings folder, which it creates when
// missing, with an empty name field.
std::unique_ptr<QFileDialog> MakeSettingsFileDialog(QWidget* owner, bool forSaving);

// The dialog that chooses the output folder: it opens in `start` when that is an existing folder,
// else at the top of the user's folders, with nothing chosen; its status line shows the path of
// the folder chosen so far.
std::unique_ptr<QFileDialog> MakeOutputFolderDialog(QWidget* owner, const std::string& start = {});
// The status line of a dialog made by MakeOutputFolderDialog.
QLabel* FolderStatusLine(const QFileDialog& dialog);

// The desktop's own file, folder and colour dialogs.
class DesktopPrompts : public UserPrompts {
 public:
  std::optional<std::string> ChooseSettingsFile(QWidget* owner, bool forSaving) override;
  std::optional<std::string> ChooseOutputFolder(QWidget* owner, const std::string& shown) override;
  std::optional<ColorRef> ChooseColour(QWidget* owner, ColorRef current) override;
};

}  // namespace kolvane
