/*
 * Reads and writes the main window's view state through a fresh default QSettings in each call.
 * Each reader returns nullopt rather than a fallback when the stored value is missing or unusable,
 * so the caller decides what to show instead.
 */
#include "settings/ui/view_setting.h"

#include <QSettings>

namespace kolvane {

namespace {
const char* const kViewKey = "View";
const char* const kWindowSizeKey = "WindowSize";
const char* const kMaximisedKey = "Maximised";
}  // namespace

std::optional<int> ReadViewSetting() {
  const QVariant stored = QSettings().value(kViewKey);
  bool isNumber = false;
  const int value = stored.toInt(&isNumber);
  // A stored value that is not a number, such as "abc", leaves isNumber false, so the result is
  // nullopt rather than the 0 that toInt returns.
  if (!stored.isValid() || !isNumber) return std::nullopt;
  return value;
}

void WriteViewSetting(int viewButtonId) { QSettings().setValue(kViewKey, viewButtonId); }

std::optional<WindowSizeSetting> ReadWindowSizeSetting() {
  const QSettings settings;
  const QVariant size = settings.value(kWindowSizeKey);
  // A value that cannot become a QSize, or one with a negative width or height (QSize::isValid is
  // false then), gives nullopt. Maximised reads as false when only the size was stored.
  if (!size.canConvert<QSize>() || !size.toSize().isValid()) return std::nullopt;
  return WindowSizeSetting{size.toSize(), settings.value(kMaximisedKey, false).toBool()};
}

void WriteWindowSizeSetting(const WindowSizeSetting& setting) {
  QSettings settings;
  settings.setValue(kWindowSizeKey, setting.size);
  settings.setValue(kMaximisedKey, setting.maximised);
}

}  // namespace kolvane
