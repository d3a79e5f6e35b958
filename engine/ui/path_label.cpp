/*
 * Puts a path into a label: paths shorter than kShortPathLimit go in whole, and longer ones go
 * through FitPath with a test that measures each candidate in the label's font against its width.
 */
#include "engine/ui/path_label.h"

#include <QFontMetrics>
#include <QLabel>

#include "engine/run/path_display.h"
#include "platform/ui/byte_text.h"

namespace kolvane {

void ShowPathInLabel(QLabel* label, const std::string& path) {
  const QString whole = FromBytes(path);
  label->setToolTip(whole);
  if (path.size() < kShortPathLimit) {
    label->setText(whole);
    return;
  }
  const QFontMetrics metrics(label->font());
  const int width = label->contentsRect().width();
  // FitPath calls the lambda with candidate shortenings; a candidate is accepted when its pixel
  // width in the label's font is no wider than the label's contents, margins excluded.
  label->setText(FromBytes(FitPath(path, [&](std::string_view shown) {
    return metrics.horizontalAdvance(FromBytes(std::string(shown))) <= width;
  })));
}

}  // namespace kolvane
