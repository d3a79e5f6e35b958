#include "controls/button_glyphs.h"

#include <initializer_list>

#include "controls/bitmap_effects.h"
#include "platform/ui/system_colours.h"

namespace kolvane {

namespace {

constexpr int kCheckedDarkening = -100;  // tenths of a percent of lightness
// A face-coloured image with the ink rectangles in the button text colour (black on a light face).
DibImage MakeGlyph(int width, int height, ColorRef face, std::initializer_list<DibRect> ink) {
  DibImage glyph = CreateDib24(width, height);
  FillDibRect(glyph, face);
  const ColorRef inkColour = SystemColourRef(ColourButtonText);
  for (const DibRect& rect : ink) FillDibRect(glyph, rect, inkColour);
  return glyph;
}

}  // namespace

const ButtonGlyphs& ButtonGlyphs::Shared() {
  static const ButtonGlyphs shared;
  return shared;
}

ButtonGlyphs::ButtonGlyphs() {
  const ColorRef face = SystemColourRef(ColourButtonFace);
  dropDownArrow_ = MakeGlyph(9, 6, face, {{1, 1, 7, 1}, {2, 2, 6, 2}, {3, 3, 5, 3}, {4, 4, 4, 4}});
  smallDownArrow_ = std::make_shared<const DibImage>(MakeGlyph(3, 2, face, {{0, 0, 2, 0}, {1, 1, 1, 1}}));
  smallUpArrow_ = std::make_shared<const DibImage>(MakeGlyph(3, 2, face, {{1, 0, 1, 0}, {0, 1, 2, 1}}));
  checkedColour_ = AdjustLightness(kCheckedDarkening, SystemColourRef(ColourButtonHighlight));
}

}  // namespace kolvane
