/*
 * Cuts a tooltip text to its stored length and picks the shown part after the last line break.
 */
#include "controls/button_tooltip.h"

namespace kolvane {

QString StoredTooltipText(const QString& text) { return text.left(kTooltipTextCapacity); }

QString ShownTooltipText(const QString& storedText) {
  const qsizetype lineBreak = storedText.lastIndexOf(QLatin1Char('\n'));
  return storedText.mid(lineBreak + 1).left(kShownTooltipCapacity);
}

}  // namespace kolvane
