/*
 * Builds the spin-box arrow button. The constructor picks the shared up or down glyph by
 * IBS_UPARROW, and Create constructs one and finishes it with SetUpCreated.
 */
#include "controls/arrow_button.h"

#include "controls/button_glyphs.h"

namespace kolvane {

ArrowButton::ArrowButton(QWidget* parent, ButtonFlags flags) : ImageButton(parent, flags) {
  const ButtonGlyphs& glyphs = ButtonGlyphs::Shared();
  SetPictures(HasFlag(IBS_UPARROW) ? glyphs.SmallUpArrow() : glyphs.SmallDownArrow());
}

ArrowButton* ArrowButton::Create(const QString& caption, QWidget* parent, int id, ButtonFlags flags,
                                 const std::optional<DibRect>& place) {
  auto* button = new ArrowButton(parent, flags);
  button->SetUpCreated(caption, id, place);
  return button;
}

}  // namespace kolvane
