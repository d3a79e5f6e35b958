#pragma once
// Where the parts of an image button go: the face, the drop-down part and its arrow, the caption
// and the picture, for a button of W x H pixels (already swapped for IBS_VERTICAL).

#include "controls/dib_image.h"
#include "controls/image_button_flags.h"

namespace kolvane {

inline constexpr int kDropDownGlyphWidth = 9;
inline constexpr int kDropDownGlyphHeight = 6;

struct ButtonLayoutInput {
  DibSize size;                // W x H
  ButtonFlags flags = 0;
  bool defaultFrame = false;   // the black frame of an enabled default button is drawn
  DibSize textSize;            // caption size (GetTextSize), used with IBS_TEXT
  DibSize pictureSize;         // the whole picture; its upper half counts with IBS_HOTSTRIP
  bool checked = false;        // (IBS_CHECK or IBS_TOGGLE) and IBS_DOWN
  int pressed = ButtonPartNone;
};

struct ButtonPoint {
  int x = 0, y = 0;

  bool operator==(const ButtonPoint&) const = default;
};

struct ButtonLayout {
  DibRect face;            // F, inclusive: the framed face, left of the drop-down part
  DibRect dropDownPart;    // A, inclusive; meaningful with IBS_DROPDOWN
  ButtonPoint arrowGlyph;  // top-left of the 9 x 6 arrow glyph
  ButtonPoint text;        // top-left of the caption
  ButtonPoint picture;     // top-left of the picture
  DibSize pictureSize;     // the drawn part of the picture (half the height of a hot strip)
};

ButtonLayout LayOutButton(const ButtonLayoutInput& input);

}  // namespace kolvane
