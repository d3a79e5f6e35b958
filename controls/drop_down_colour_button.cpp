#include "controls/drop_down_colour_button.h"

#include <QPointer>

#include "controls/colour_popup.h"

namespace kolvane {

DropDownColourButton::DropDownColourButton(QWidget* parent) : ColourButton(parent) {
  SetFlags(IBS_NOMENU, false);
  SetFlags(IBS_DROPDOWN | IBS_MENULEFT, true);
  UpdateSwatch();  // narrower beside the drop-down part
}

// The drop-down part stays pressed while the popup is open; the popup starts one pixel left of the
// button, just below it.
void DropDownColourButton::OnDropDown() {
  ReleasePointer();
  SetHoverAndPressed(ButtonPartDropDown, ButtonPartDropDown);
  const QPoint below = mapToGlobal(QPoint(0, height()));
  QPointer<DropDownColourButton> self(this);
  const ColourPopupResult result =
      ShowColourPopup({parentWidget(), QPoint(below.x() - 1, below.y()), Colour(), Chooser(), this});
  if (!self) return;
  SetHoverAndPressed(ButtonPartNone, ButtonPartNone);
  if (result.chosen) TakeChoice(result.colour);
}

QWidget* MakeColourButton(const ControlTemplate& control, QWidget* parent, ColourChooser chooser) {
  auto* button = new DropDownColourButton(parent);
  button->setText(QString::fromUtf8(control.text.c_str()));
  button->setAutoDefault(false);
  button->SetColourChooser(std::move(chooser));
  return button;
}

}  // namespace kolvane
