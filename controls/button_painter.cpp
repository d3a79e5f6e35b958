/*
 * Composes an image button into a 24-bit buffer and derives the picture shown from it.
 * ComposeButton takes positions from LayOutButton, then paints background, gradients, latched
 * pattern, caption, picture, drop-down part, face edge and focus frame in that order, each over
 * the ones before. ButtonOutput runs on the composed buffer, turning vertical buttons and
 * embossing disabled ones into the caller's scratch image; EmbossOnFace also serves alone.
 */
#include "controls/button_painter.h"

#include <QPainter>

#include "controls/bitmap_effects.h"
#include "controls/button_glyphs.h"
#include "controls/button_layout.h"
#include "controls/dib_qimage.h"
#include "platform/ui/system_colours.h"

namespace kolvane {

namespace {

constexpr int kGradientRows = 6;          // the gradient bands end 6 rows in: seven rows each
constexpr int kGradientLightening = 80;   // tenths of a percent of lightness
constexpr int kGradientDarkening = -80;
constexpr int kFocusInset = 3;
constexpr ColorRef kBlack = 0x000000;
constexpr ColorRef kSilverKey = 0xC0C0C0;  // the background of second pictures
constexpr ColorRef kRgbBits = 0xFFFFFF;
// Three halves of pi, the 270-degree turn for IBS_VERTICAL.
constexpr float kThreeQuarterTurn = 4.712389f;  // radians

DibRect Shrunk(const DibRect& r, int by) { return {r.left + by, r.top + by, r.right - by, r.bottom - by}; }

DibRect WholeOf(const DibImage& image) { return GetBitmapRect(image); }

// A hot strip holds the normal picture above the hot one; a 16 x 16 half gives {0,0,15,15} for the
// upper and {0,16,15,31} for the lower.
DibRect HalfOf(bool lower, DibSize half) {
  const int top = lower ? half.height : 0;
  return {0, top, half.width - 1, top + half.height - 1};
}

void DrawBackground(DibImage& buffer, const ButtonPaintState& s, const DibRect& client, const DibRect& inner) {
  // An enabled default button gets a one-pixel black frame on the client edge around a
  // face-coloured fill; otherwise only inner is filled.
  if (s.DefaultFrame() && s.enabled) {
    DrawDibFrame(buffer, client, s.colours.face, kBlack, kBlack, 1);
  } else {
    FillDibRect(buffer, inner, s.colours.face);
  }
}

// The top band fades from 8% lighter into the face, the bottom band from the face to 8% darker.
void DrawGradients(DibImage& buffer, const ButtonPaintState& s, const DibRect& inner) {
  const ColorRef face = s.colours.face;
  GradientFillDib(buffer, {inner.left, inner.top, inner.right, inner.top + kGradientRows},
                  AdjustLightness(kGradientLightening, face), face);
  GradientFillDib(buffer, {inner.left, inner.bottom - kGradientRows, inner.right, inner.bottom}, face,
                  AdjustLightness(kGradientDarkening, face));
}

void DrawCheckedPattern(DibImage& buffer, const DibRect& face) {
  FillDibRect(buffer, Shrunk(face, 2), ButtonGlyphs::Shared().CheckedColour());
}

// In the button text colour, so that it stands out under a dark palette too; transparent
// background, the character after "&" underlined and "&&" shown as "&".
void DrawCaption(DibImage& buffer, const ButtonPaintState& s, ButtonPoint at) {
  // The box is the caption measured without its mnemonic marks; TextDontClip keeps glyphs that
  // reach past it.
  QImage surface = WrapDib(buffer);
  QPainter painter(&surface);
  painter.setFont(s.font);
  painter.setPen(FromColorRef(s.colours.text));
  const QRect box(at.x, at.y, s.textSize.width, s.textSize.height);
  painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic | Qt::TextDontClip, s.text);
}

// The picture by the first matching kind: two images, a hot strip, a grey second picture, or one
// picture keyed on the face colour. The hot version fades in over the normal one at s.fade.
void DrawPicture(DibImage& buffer, const ButtonPaintState& s, const ButtonLayout& layout) {
  // A picture that is null or tests false draws nothing; a second picture like that counts as
  // absent.
  if (!s.picture || !*s.picture) return;
  const DibImage& picture = *s.picture;
  const DibImage* second = s.second && *s.second ? s.second : nullptr;
  const int x = layout.picture.x;
  const int y = layout.picture.y;
  const DibRect from{0, 0, layout.pictureSize.width - 1, layout.pictureSize.height - 1};
  const bool over = s.hover != ButtonPartNone;
  const bool fading = over && (s.flags & IBS_FADE);
  const ColorRef face = s.colours.face;

  // The second image is the normal picture and the first the hot one: not hovered, only the
  // second; fading, the first blended over it at s.fade; hovered without IBS_FADE, the first
  // alone.
  if ((s.flags & IBS_TWOIMAGES) && (s.flags & IBS_ALTIMAGE)) {
    if (!over || fading) {
      if (second) BlitDib(buffer, x, y, *second, from);
      if (fading) AlphaBlitDib(buffer, x, y, picture, from, s.fade);
    } else {
      BlitDib(buffer, x, y, picture, from);
    }
  } else if (s.flags & IBS_TWOIMAGES) {
    BlitDib(buffer, x, y, picture, from);
  } else if (s.flags & IBS_HOTSTRIP) {
    BlitDib(buffer, x, y, picture, HalfOf(false, layout.pictureSize));
    if (fading) AlphaBlitDib(buffer, x, y, picture, HalfOf(true, layout.pictureSize), s.fade);
  } else if (s.flags & IBS_ALTIMAGE) {
    if (!over || fading) {
      if (second) TransparentBlitDib(buffer, x, y, *second, from, kSilverKey);
      if (fading) KeyedAlphaBlitDib(buffer, x, y, picture, from, s.fade, face);
    } else {
      TransparentBlitDib(buffer, x, y, picture, from, face);
    }
  } else {
    TransparentBlitDib(buffer, x, y, picture, from, face);
  }
}

void DrawRaised(DibImage& buffer, const DibRect& r, const ButtonColours& c) {
  DrawDibFrame(buffer, r, kNoFill, c.highlight, c.shadow, 1);
}

void DrawSunken(DibImage& buffer, const DibRect& r, const ButtonColours& c) {
  DrawDibFrame(buffer, r, kNoFill, c.shadow, c.highlight, 1);
}

void DrawDropDownPart(DibImage& buffer, const ButtonPaintState& s, const ButtonLayout& layout) {
  const DibImage& arrow = ButtonGlyphs::Shared().DropDownArrow();
  TransparentBlitDib(buffer, layout.arrowGlyph.x, layout.arrowGlyph.y, arrow, WholeOf(arrow), s.colours.face);
  if (!s.Hot()) return;
  if (s.pressed == ButtonPartDropDown) {
    DrawSunken(buffer, layout.dropDownPart, s.colours);
  } else {
    DrawRaised(buffer, layout.dropDownPart, s.colours);
  }
}

enum class Edge { None, Raised, Sunken };

// Cold: sunken only when latched and enabled. Hot: a main-part press sinks it even when disabled,
// a latched button sinks only when enabled, and anything else is raised.
Edge FaceEdge(const ButtonPaintState& s) {
  const bool checked = s.Checked();
  if (!s.Hot()) return checked && s.enabled ? Edge::Sunken : Edge::None;
  if (s.pressed == ButtonPartMain) return Edge::Sunken;
  if (checked) return s.enabled ? Edge::Sunken : Edge::None;
  return Edge::Raised;
}

void DrawFaceEdge(DibImage& buffer, const ButtonPaintState& s, const DibRect& face) {
  switch (FaceEdge(s)) {
    case Edge::Raised: DrawRaised(buffer, face, s.colours); break;
    case Edge::Sunken: DrawSunken(buffer, face, s.colours); break;
    case Edge::None: break;
  }
}

void InvertPixel(DibImage& image, int x, int y) {
  if (x < 0 || y < 0 || x >= image.Width() || y >= image.Height()) return;
  std::uint8_t* pixel = image.Pixel(x, y);
  // Only bytes 0 to 2, blue, green and red, change.
  for (int channel = 0; channel < 3; ++channel) pixel[channel] = static_cast<std::uint8_t>(~pixel[channel]);
}

// The platform's dotted focus rectangle: every other pixel of the outline inverted, in a checker
// pattern anchored at the image's origin.
void InvertDottedOutline(DibImage& image, const DibRect& r) {
  auto invertIfDotted = [&](int x, int y) {
    // The parity of x + y anchors the dots at the image origin: (4,4) is inverted, (3,4) is not.
    if ((x + y) % 2 == 0) InvertPixel(image, x, y);
  };
  for (int x = r.left; x <= r.right; ++x) {
    invertIfDotted(x, r.top);
    // On a one-row or one-column rectangle the same line would otherwise be inverted twice and
    // come back unchanged.
    if (r.bottom != r.top) invertIfDotted(x, r.bottom);
  }
  for (int y = r.top + 1; y < r.bottom; ++y) {
    invertIfDotted(r.left, y);
    if (r.right != r.left) invertIfDotted(r.right, y);
  }
}

void DrawFocusFrame(DibImage& buffer, const ButtonPaintState& s, const DibRect& face) {
  const DibRect focus = Shrunk(face, kFocusInset);
  // A face under seven pixels wide or tall leaves no room for the inset frame.
  if (focus.right < focus.left || focus.bottom < focus.top) return;
  // The ~ also sets the top byte, which the mask clears: a face of 0xC0C0C0 gives 0x3F3F3F.
  const ColorRef inverse = ~s.colours.face & kRgbBits;
  DrawDibFrame(buffer, focus, kNoFill, inverse, inverse, 1);
  // Inverting the checker pixels of the solid frame turns them back to the face colour, leaving a
  // dotted line.
  InvertDottedOutline(buffer, focus);
}

bool SameColour(const std::uint8_t* pixel, ColorRef colour) {
  return pixel[0] == BlueOf(colour) && pixel[1] == GreenOf(colour) && pixel[2] == RedOf(colour);
}

void SetPixel(DibImage& image, int x, int y, ColorRef colour) {
  // Marks pushed past the right or bottom edge are dropped; EmbossOnFace only offsets by 0 or 1.
  if (x >= image.Width() || y >= image.Height()) return;
  std::uint8_t* pixel = image.Pixel(x, y);
  pixel[0] = static_cast<std::uint8_t>(BlueOf(colour));
  pixel[1] = static_cast<std::uint8_t>(GreenOf(colour));
  pixel[2] = static_cast<std::uint8_t>(RedOf(colour));
}

}  // namespace

ButtonColours ButtonColours::Current() {
  return {SystemColourRef(ColourButtonFace), SystemColourRef(ColourButtonShadow),
          SystemColourRef(ColourButtonHighlight), SystemColourRef(ColourButtonText)};
}

void ComposeButton(DibImage& buffer, const ButtonPaintState& s) {
  if (!buffer) return;
  const DibSize size = GetBitmapSize(buffer);
  ButtonLayoutInput input;
  input.size = size;
  input.flags = s.flags;
  input.defaultFrame = s.DefaultFrame() && s.enabled;
  input.textSize = s.textSize;
  input.pictureSize = s.picture ? GetBitmapSize(*s.picture) : DibSize{};
  input.checked = s.Checked();
  input.pressed = s.pressed;
  const ButtonLayout layout = LayOutButton(input);

  const DibRect client = GetBitmapRect(buffer);
  const DibRect inner = s.DefaultFrame() ? Shrunk(client, 1) : client;
  DrawBackground(buffer, s, client, inner);
  // A press on the main part shows the plain face, without gradients.
  const bool gradient = (s.flags & IBS_GRADIENT) && s.Hot() && s.pressed != ButtonPartMain;
  // A disabled hot button with gradients keeps the plain face and skips the latched pattern too.
  if (!(gradient && !s.enabled)) {
    if (gradient) DrawGradients(buffer, s, inner);
    // IBS_ALWAYSHOT alone is not hovering, so it keeps the latched pattern.
    if (s.enabled && s.Checked() && s.hover == ButtonPartNone) DrawCheckedPattern(buffer, layout.face);
  }
  if (s.flags & IBS_TEXT) DrawCaption(buffer, s, layout.text);
  if (s.flags & IBS_IMAGE) DrawPicture(buffer, s, layout);
  if (s.flags & IBS_DROPDOWN) DrawDropDownPart(buffer, s, layout);
  DrawFaceEdge(buffer, s, layout.face);
  // Any button the keyboard reached shows it; IBS_FOCUS only decides whether a press takes the focus.
  if (s.hasFocus) DrawFocusFrame(buffer, s, layout.face);
}

const DibImage& ButtonOutput(const DibImage& composed, const ButtonPaintState& s, DibImage& scratch) {
  const DibImage* shown = &composed;
  if (s.flags & IBS_VERTICAL) {
    scratch = RotateDib(composed, kThreeQuarterTurn);
    shown = &scratch;
  }
  // With both flags, the rotated picture in scratch is embossed and the result replaces it there.
  if (!s.enabled) {
    scratch = EmbossOnFace(*shown, s.colours);
    shown = &scratch;
  }
  return *shown;
}

DibImage EmbossOnFace(const DibImage& picture, const ButtonColours& colours) {
  DibImage embossed = CreateDib24(picture.Width(), picture.Height());
  if (!embossed) return embossed;
  FillDibRect(embossed, colours.face);
  // Every pixel not exactly the face colour stamps ink at its own position plus (dx, dy).
  auto markEvery = [&](int dx, int dy, ColorRef ink) {
    for (int y = 0; y < picture.Height(); ++y) {
      for (int x = 0; x < picture.Width(); ++x) {
        if (!SameColour(picture.Pixel(x, y), colours.face)) SetPixel(embossed, x + dx, y + dy, ink);
      }
    }
  };
  // Shadow goes on after highlight, so the highlight survives only as a rim one pixel down and
  // right of each mark.
  markEvery(1, 1, colours.highlight);
  markEvery(0, 0, colours.shadow);
  return embossed;
}

}  // namespace kolvane
