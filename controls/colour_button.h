#pragma once
// ColourButton: an ImageButton that shows a colour as a swatch (the colour inside a one-pixel dark
// grey frame, drawn like any plain picture, so a swatch of the face colour shows the face beneath)
// and opens the colour dialog on a click of its main part. When the user takes a colour the button
// keeps it, redraws the swatch, emits colourChosen and then reports its click (`clicked`); a
// cancelled dialog changes nothing and reports nothing.
//
// The space bar opens the dialog as a mouse click does; a click never reaches `clicked` without a
// choice.

#include "controls/colour_chooser.h"
#include "controls/image_button.h"
#include "platform/colour_ref.h"

namespace kolvane {

class ColourButton : public ImageButton {
  Q_OBJECT

 public:
  // Black at first, with the flags IBS_NOMENU, IBS_IMAGE, IBS_GRADIENT and IBS_ALWAYSHOT.
  explicit ColourButton(QWidget* parent = nullptr);

  ColorRef Colour() const { return colour_; }
  // Shows `colour` (loading or resetting settings); no choice is reported.
  void SetColour(ColorRef colour);

  // The dialog the main part opens (and the popup's right click, for DropDownColourButton); the
  // desktop's colour dialog when none is set.
  void SetColourChooser(ColourChooser chooser);

  // Rebuilds the swatch for the colour and the present size: the button less 13 pixels across
  // (25 with the drop-down part) and 8 down; none when that leaves nothing.
  void UpdateSwatch();

 signals:
  // The user chose this colour; the button shows it already and reports `clicked` next.
  void colourChosen(ColorRef colour);

 protected:
  void OnClick() override;
  // Keeps a colour the user chose, then reports it and the click.
  void TakeChoice(ColorRef colour);
  const ColourChooser& Chooser() const { return chooser_; }

  void resizeEvent(QResizeEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  ColorRef colour_ = 0;
  ColourChooser chooser_;
};

}  // namespace kolvane
