#include "controls/button_layout.h"

namespace kolvane {

namespace {

constexpr int kTextMargin = 3;
constexpr int kDropDownPartColumns = 14;  // the arrow part and the column between it and the face

// Right and bottom exclusive, as the platform's own rectangles.
struct Area {
  int left, top, right, bottom;
};

// Each half truncated on its own, as the caption has always been centred.
int Centred(int from, int to, int extent) { return (to - from) / 2 - extent / 2 + from; }

int HalfRoundedUp(int value) { return value >= 0 ? (value + 1) / 2 : value / 2; }

// Places the caption by the placement flags (the first of left, top, right, bottom wins) and takes
// its room out of the area left for the picture.
ButtonPoint PlaceText(Area& area, ButtonFlags flags, DibSize text) {
  const ButtonPoint centred{Centred(area.left, area.right, text.width), Centred(area.top, area.bottom, text.height)};
  if (flags & IBS_TEXTLEFT) {
    area.left = text.width + kTextMargin;
    return {kTextMargin, centred.y};
  }
  if (flags & IBS_TEXTTOP) {
    area.top = text.height + kTextMargin;
    return {centred.x, kTextMargin};
  }
  if (flags & IBS_TEXTRIGHT) {
    const int x = area.right - text.width - kTextMargin;
    area.right = x - 1;
    return {x, centred.y};
  }
  if (flags & IBS_TEXTBOTTOM) {
    const int y = area.bottom - text.height - kTextMargin;
    area.bottom = y - 1;
    return {centred.x, y};
  }
  return centred;
}

}  // namespace

ButtonLayout LayOutButton(const ButtonLayoutInput& input) {
  ButtonLayout layout;
  Area area{0, 0, input.size.width, input.size.height};
  if (input.defaultFrame) area = {1, 1, area.right - 1, area.bottom - 1};

  if (input.flags & IBS_DROPDOWN) {
    layout.dropDownPart = {area.right - 13, area.top, area.right - 1, area.bottom - 1};
    area.right -= kDropDownPartColumns;
    layout.arrowGlyph = {HalfRoundedUp(layout.dropDownPart.left + layout.dropDownPart.right - kDropDownGlyphWidth),
                         (area.bottom - 1 - kDropDownGlyphHeight) / 2};
    layout.face = {area.left, area.top, area.right, area.bottom - 1};
  } else {
    layout.face = {area.left, area.top, area.right - 1, area.bottom - 1};
  }

  if (input.flags & IBS_TEXT) layout.text = PlaceText(area, input.flags, input.textSize);

  if (input.flags & IBS_IMAGE) {
    layout.pictureSize = input.pictureSize;
    if (input.flags & IBS_HOTSTRIP) layout.pictureSize.height /= 2;
    layout.picture = {(area.left - layout.pictureSize.width + area.right) / 2,
                      (area.top - layout.pictureSize.height + area.bottom) / 2};
  }

  if (input.checked || input.pressed == ButtonPartMain) {
    layout.text = {layout.text.x + 1, layout.text.y + 1};
    layout.picture = {layout.picture.x + 1, layout.picture.y + 1};
  }
  if (input.pressed == ButtonPartDropDown) ++layout.arrowGlyph.y;
  return layout;
}

}  // namespace kolvane
