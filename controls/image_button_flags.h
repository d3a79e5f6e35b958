#pragma once
// Style flags of the custom-drawn buttons (ImageButton, ArrowButton and the colour buttons), as a
// 32-bit set, and the parts of a button the pointer can be over.

#include <cstdint>

namespace kolvane {

using ButtonFlags = std::uint32_t;

inline constexpr ButtonFlags IBS_NOMENU = 0x1;          // set when a drop-down menu was asked for and none given
inline constexpr ButtonFlags IBS_CHECK = 0x2;           // a check request (setChecked) latches IBS_DOWN
inline constexpr ButtonFlags IBS_TOGGLE = 0x4;          // each completed mouse click flips IBS_DOWN
inline constexpr ButtonFlags IBS_DROPDOWN = 0x8;        // a drop-down part with an arrow at the right edge
inline constexpr ButtonFlags IBS_TEXT = 0x10;           // the caption is drawn
inline constexpr ButtonFlags IBS_IMAGE = 0x20;          // the picture is drawn
inline constexpr ButtonFlags IBS_ALTIMAGE = 0x40;       // the second picture shows while the pointer is away
inline constexpr ButtonFlags IBS_FADE = 0x80;           // the change to the hot picture fades in
inline constexpr ButtonFlags IBS_TEXTLEFT = 0x100;      // caption at the left edge, picture to its right
inline constexpr ButtonFlags IBS_TEXTTOP = 0x200;       // caption at the top, picture below
inline constexpr ButtonFlags IBS_TEXTRIGHT = 0x400;     // caption at the right edge, picture to its left
inline constexpr ButtonFlags IBS_TEXTBOTTOM = 0x800;    // caption at the bottom, picture above
inline constexpr ButtonFlags IBS_DOWN = 0x1000;         // latched down (IBS_CHECK, IBS_TOGGLE)
inline constexpr ButtonFlags IBS_TWOIMAGES = 0x2000;    // picture and second picture are two full images
inline constexpr ButtonFlags IBS_HOTSTRIP = 0x4000;     // picture = normal state above, hot state below
inline constexpr ButtonFlags IBS_TOOLTIP = 0x8000;      // a tooltip text is set
inline constexpr ButtonFlags IBS_GRADIENT = 0x10000;    // light and dark gradients at top and bottom while hot
inline constexpr ButtonFlags IBS_ALWAYSHOT = 0x20000;   // drawn hot wherever the pointer is
inline constexpr ButtonFlags IBS_FOCUS = 0x40000;       // a press takes the focus; the focus frame is drawn
inline constexpr ButtonFlags IBS_DEFFRAME = 0x80000;    // a black frame while the button is the enabled default
inline constexpr ButtonFlags IBS_MENULEFT = 0x100000;   // the menu opens under the left edge
inline constexpr ButtonFlags IBS_VERTICAL = 0x1000000;  // drawn turned by 270 degrees
inline constexpr ButtonFlags IBS_REPEAT = 0x2000000;    // a press clicks at once and keeps clicking while held
inline constexpr ButtonFlags IBS_UPARROW = 0x4000000;   // ArrowButton: the up glyph instead of the down one
inline constexpr ButtonFlags IBS_DOWNARROW = 0x8000000;  // carried by the lower arrow button; no effect of its own
inline constexpr ButtonFlags IBS_ALWAYSENABLED = 0x10000000;  // drawn enabled even when disabled

// Where a point of the button is (HitTest), and which part is hot or pressed.
enum ButtonPart : int {
  ButtonPartNone = 0,
  ButtonPartMain = 1,
  ButtonPartDropDown = 2,
};

}  // namespace kolvane
