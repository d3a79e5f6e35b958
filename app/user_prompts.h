#pragma once
// The questions the main window asks through the desktop's standard dialogs (files, folders,
// colours). Tests replace them with scripted answers.

#include <QString>

#include <optional>

#include "settings/conversion_settings.h"

class QWidget;

namespace kolvane {

class UserPrompts {
 public:
  virtual ~UserPrompts() = default;
  // A settings file to write (`forSaving`) or to read; nullopt when cancelled.
  virtual std::optional<QString> ChooseSettingsFile(QWidget* owner, bool forSaving) = 0;
  // The output folder; nullopt when cancelled or when the choice has no file-system path.
  virtual std::optional<QString> ChooseOutputFolder(QWidget* owner) = 0;
  virtual std::optional<ColorRef> ChooseColour(QWidget* owner, ColorRef current) = 0;
};

// The desktop's own file, folder and colour dialogs.
class DesktopPrompts : public UserPrompts {
 public:
  std::optional<QString> ChooseSettingsFile(QWidget* owner, bool forSaving) override;
  std::optional<QString> ChooseOutputFolder(QWidget* owner) override;
  std::optional<ColorRef> ChooseColour(QWidget* owner, ColorRef current) override;
};

}  // namespace kolvane
