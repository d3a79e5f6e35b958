#include "controls/colour_chooser.h"

#include <QColorDialog>

#include "platform/ui/system_colours.h"

namespace kolvane {

std::optional<ColorRef> ChooseColourWithDialog(QWidget* owner, ColorRef start) {
  // The custom colours are shared by every colour dialog of the process: each opening starts clean.
  for (int i = 0; i < QColorDialog::customCount(); ++i) QColorDialog::setCustomColor(i, Qt::white);
  QColorDialog dialog(FromColorRef(start), owner);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return ToColorRef(dialog.selectedColor());
}

}  // namespace kolvane
