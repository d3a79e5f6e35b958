#pragma once
// DropDownColourButton: the split colour button of the main window (control 1018). Its main part
// opens the colour dialog as ColourButton does; its drop-down part, at the right edge, opens the
// colour popup (controls/colour_popup.h) under the button, aligned with its left edge. A colour
// chosen in either is kept, reported by colourChosen and then by `clicked`.

#include "controls/colour_button.h"
#include "platform/dialog_template.h"

namespace kolvane {

class DropDownColourButton : public ColourButton {
  Q_OBJECT

 public:
  // As ColourButton, with the drop-down part (IBS_DROPDOWN, IBS_MENULEFT; no IBS_NOMENU).
  explicit DropDownColourButton(QWidget* parent = nullptr);

 protected:
  void OnDropDown() override;
};

// A ButtonFactory (platform/ui/dialog_builder.h) for the colour control of a dialog template: a
// DropDownColourButton asking `chooser` for the dialog's colours (the desktop's dialog when empty).
QWidget* MakeColourButton(const ControlTemplate& control, QWidget* parent, ColourChooser chooser = {});

}  // namespace kolvane
