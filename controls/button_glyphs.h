#pragma once
// What all image buttons share: the drop-down arrow, the two small arrows of the spin boxes and the
// colour of a latched button's face. Made from the system colours of the moment they are first
// needed and kept until exit, so a later palette change leaves them as they were.

#include <memory>

#include "controls/dib_image.h"
#include "platform/colour_ref.h"

namespace kolvane {

class ButtonGlyphs {
 public:
  static const ButtonGlyphs& Shared();

  // 9 x 6, face-coloured around a triangle pointing down in the button text colour.
  const DibImage& DropDownArrow() const { return dropDownArrow_; }
  // 3 x 2 small arrows, in the button text colour on the face colour. Shared by every arrow button.
  std::shared_ptr<const DibImage> SmallDownArrow() const { return smallDownArrow_; }
  std::shared_ptr<const DibImage> SmallUpArrow() const { return smallUpArrow_; }
  // The face of a latched button: the button highlight 10 % darker.
  ColorRef CheckedColour() const { return checkedColour_; }

 private:
  ButtonGlyphs();

  DibImage dropDownArrow_;
  std::shared_ptr<const DibImage> smallDownArrow_;
  std::shared_ptr<const DibImage> smallUpArrow_;
  ColorRef checkedColour_ = 0;
};

}  // namespace kolvane
