/*
 * Checks LayOutButton, which turns a button's size, style flags, caption and picture sizes and its
 * default, latched or pressed state into the rectangles and points where the face, caption,
 * picture, drop-down part and arrow glyph go. Each case builds its input through Input and
 * compares the layout field by field. Rectangles are inclusive, so an 80 x 20 button has the face
 * (0, 0, 79, 19).
 */
#include <gtest/gtest.h>

#include "controls/button_layout.h"

namespace kolvane {
namespace {

// States a case can ask for. Input maps each one onto its own input field, so a case sets at most
// one of the default frame, the latch and a press of the main part.
enum State { kIdle, kDefaultFrame, kChecked, kPressedMain };

// picture defaults to an empty size and state to kIdle, which leaves defaultFrame and checked
// false and pressed at ButtonPartNone.
ButtonLayoutInput Input(DibSize size, ButtonFlags flags, DibSize text, DibSize picture = {}, State state = kIdle) {
  ButtonLayoutInput input;
  input.size = size;
  input.flags = flags;
  input.textSize = text;
  input.pictureSize = picture;
  input.defaultFrame = state == kDefaultFrame;
  input.checked = state == kChecked;
  input.pressed = state == kPressedMain ? ButtonPartMain : ButtonPartNone;
  return input;
}

TEST(ButtonLayout, PlacesFaceCaptionPictureAndArrow) {
  struct Case {
    const char* name;
    ButtonLayoutInput input;
    DibRect face;
    ButtonPoint text, picture;
  } cases[] = {
      {"centred caption",
       Input({80, 20}, IBS_TEXT, {30, 13}),
       {0, 0, 79, 19}, {25, 4}, {}},
      {"default frame takes a pixel on every side",
       Input({80, 20}, IBS_TEXT, {30, 13}, {}, kDefaultFrame),
       {1, 1, 78, 18}, {25, 4}, {}},
      // The caption's trailing blanks widen it; the picture is centred in what is left of it.
      {"caption right, picture left",
       Input({90, 32}, IBS_TEXT | IBS_TEXTRIGHT | IBS_IMAGE | IBS_HOTSTRIP, {40, 13}, {28, 56}),
       {0, 0, 89, 31}, {47, 10}, {9, 2}},
      {"caption left, picture right",
       Input({90, 32}, IBS_TEXT | IBS_TEXTLEFT | IBS_IMAGE, {40, 13}, {20, 10}),
       {0, 0, 89, 31}, {3, 10}, {56, 11}},
      {"caption bottom, picture above",
       Input({40, 50}, IBS_TEXT | IBS_TEXTBOTTOM | IBS_IMAGE, {20, 13}, {20, 16}),
       {0, 0, 39, 49}, {10, 34}, {10, 8}},
      {"pressed moves caption and picture",
       Input({40, 50}, IBS_TEXT | IBS_TEXTTOP | IBS_IMAGE, {20, 13}, {20, 16}, kPressedMain),
       {0, 0, 39, 49}, {11, 4}, {11, 26}},
      {"latched moves them too",
       Input({22, 15}, IBS_CHECK | IBS_IMAGE, {}, {20, 17}, kChecked),
       {0, 0, 21, 14}, {1, 1}, {2, 0}},
  };
  // Centred caption example: (80 - 30) / 2 = 25 for x. With the default frame the face loses one
  // pixel on every side, (1, 1, 78, 18), yet the caption stays at (25, 4).
  for (const Case& c : cases) {
    const ButtonLayout layout = LayOutButton(c.input);
    EXPECT_EQ(layout.face, c.face) << c.name;
    EXPECT_EQ(layout.text, c.text) << c.name;
    EXPECT_EQ(layout.picture, c.picture) << c.name;
  }
}

TEST(ButtonLayout, DropDownPartSitsAtTheRightEdge) {
  // With IBS_DROPDOWN an 86-wide button gives columns 73 to 85 to the drop-down part and 0 to 72
  // to the face. The caption is centred in the 73 columns left of the part: (73 - 30) / 2 = 21.
  ButtonLayoutInput input = Input({86, 20}, IBS_TEXT | IBS_DROPDOWN, {30, 13});
  ButtonLayout layout = LayOutButton(input);
  EXPECT_EQ(layout.dropDownPart, (DibRect{73, 0, 85, 19}));
  EXPECT_EQ(layout.face, (DibRect{0, 0, 72, 19}));
  EXPECT_EQ(layout.arrowGlyph, (ButtonPoint{75, 6}));
  EXPECT_EQ(layout.text, (ButtonPoint{21, 4}));  // centred left of the drop-down part

  // Pressing only the drop-down part lowers the arrow glyph by one pixel, from (75, 6) to (75, 7),
  // and leaves the caption where it was.
  input.pressed = ButtonPartDropDown;
  layout = LayOutButton(input);
  EXPECT_EQ(layout.arrowGlyph, (ButtonPoint{75, 7}));
  EXPECT_EQ(layout.text, (ButtonPoint{21, 4}));

  // pressed is still ButtonPartDropDown here. The default frame takes one pixel from the outer
  // edges: the part becomes (72, 1, 84, 18) and the face (1, 1, 71, 18).
  input.defaultFrame = true;
  layout = LayOutButton(input);
  EXPECT_EQ(layout.dropDownPart, (DibRect{72, 1, 84, 18}));
  EXPECT_EQ(layout.face, (DibRect{1, 1, 71, 18}));
}

}  // namespace
}  // namespace kolvane
