#pragma once
// Draws an image button, whole, into its off-screen 24-bit buffer: face, gradients, latched
// pattern, caption, picture, drop-down part, frame and focus frame; then gives the picture to copy
// to the window: turned for IBS_VERTICAL, embossed on the face colour when disabled.

#include <QFont>
#include <QString>

#include "controls/dib_image.h"
#include "controls/image_button_flags.h"
#include "platform/colour_ref.h"

namespace kolvane {

struct ButtonColours {
  ColorRef face = 0;
  ColorRef shadow = 0;
  ColorRef highlight = 0;
  ColorRef text = 0;  // the caption

  static ButtonColours Current();  // the system's button colours now
};

struct ButtonPaintState {
  ButtonFlags flags = 0;
  int hover = ButtonPartNone;
  int pressed = ButtonPartNone;
  int fade = 255;          // opacity of the hot picture over the normal one
  bool enabled = true;     // the window is enabled or IBS_ALWAYSENABLED is set
  bool isDefault = false;  // the window is the default push button
  bool hasFocus = false;
  QString text;            // the caption, with its mnemonic marks
  QFont font;
  DibSize textSize;        // the caption measured without its mnemonic marks
  const DibImage* picture = nullptr;
  const DibImage* second = nullptr;
  ButtonColours colours;

  bool Hot() const { return hover != ButtonPartNone || (flags & IBS_ALWAYSHOT); }
  bool Checked() const { return (flags & (IBS_CHECK | IBS_TOGGLE)) && (flags & IBS_DOWN); }
  bool DefaultFrame() const { return isDefault && (flags & IBS_DEFFRAME); }
};

// Composes the button into `buffer` (24-bit, the button's size with width and height swapped for
// IBS_VERTICAL). Only what the steps draw is touched: the buffer lives on between repaints.
void ComposeButton(DibImage& buffer, const ButtonPaintState& state);

// The picture for the window: the composed buffer as it is, turned by 270 degrees for
// IBS_VERTICAL, and embossed on the face colour when disabled (every pixel that is not the face
// colour drawn as an engraved mark: highlight one pixel down and right, shadow in place). Either
// `composed` itself or `scratch`, which holds the changed picture.
const DibImage& ButtonOutput(const DibImage& composed, const ButtonPaintState& state, DibImage& scratch);

// The disabled look alone, for a 24- or 32-bit picture; a 24-bit image of the same size.
DibImage EmbossOnFace(const DibImage& picture, const ButtonColours& colours);

}  // namespace kolvane
