#include "settings/ui/view_setting.h"

#include <QSettings>

namespace kolvane {

namespace {
const char* const kViewKey = "View";
}

std::optional<int> ReadViewSetting() {
  const QVariant stored = QSettings().value(kViewKey);
  bool isNumber = false;
  const int value = stored.toInt(&isNumber);
  if (!stored.isValid() || !isNumber) return std::nullopt;
  return value;
}

void WriteViewSetting(int viewButtonId) { QSettings().setValue(kViewKey, viewButtonId); }

}  // namespace kolvane
