/*
 * Checks ComposeButton and EmbossOnFace by painting into 24-bit DIBs and probing single pixels.
 * ButtonPaintState carries the flags, the hovered and pressed parts, the enabled, default and
 * focus state, and the colours. The expected colours are read from ButtonColours::Current, so the
 * cases follow whatever palette the application has. The caption test briefly swaps the
 * application palette to read a dark face and light caption colour, then restores it.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QPalette>

#include <vector>

#include "controls/bitmap_effects.h"
#include "controls/button_glyphs.h"
#include "controls/button_painter.h"

namespace kolvane {
namespace {

constexpr ColorRef kBlack = 0x000000;

// Pixel gives the bytes in blue, green, red order; they are passed to MakeColorRef reversed to get
// an ordinary red, green, blue value.
ColorRef PixelAt(const DibImage& image, int x, int y) {
  const std::uint8_t* p = image.Pixel(x, y);
  return MakeColorRef(p[2], p[1], p[0]);
}

// One expected colour at one pixel of the painted buffer.
struct Probe {
  int x, y;
  ColorRef expected;
};

// A 40 x 20 button; with a drop-down part its arrow part is (27, 0, 39, 19) and the face (0, 0, 26, 19).
TEST(ButtonPainter, DrawsFramesLatchAndDropDownPartByState) {
  const ButtonColours c = ButtonColours::Current();
  const ColorRef checked = ButtonGlyphs::Shared().CheckedColour();
  // The face colour with every RGB bit flipped and the top byte cleared; the focus frame's dots
  // are expected in this colour.
  const ColorRef inverse = ~c.face & 0xFFFFFF;
  struct Case {
    const char* name;
    ButtonFlags flags;
    int hover, pressed;
    bool enabled, isDefault, focus;
    std::vector<Probe> probes;
  } cases[] = {
      {"idle: no frame", 0, 0, 0, true, false, false, {{0, 0, c.face}, {39, 19, c.face}}},
      {"hot: raised", IBS_ALWAYSHOT, 0, 0, true, false, false,
       {{0, 0, c.highlight}, {0, 19, c.highlight}, {39, 0, c.shadow}, {39, 19, c.shadow}}},
      {"pressed: sunken", 0, 1, 1, true, false, false, {{0, 0, c.shadow}, {39, 19, c.highlight}}},
      {"latched: sunken over the latched colour", IBS_CHECK | IBS_DOWN, 0, 0, true, false, false,
       {{0, 0, c.shadow}, {2, 2, checked}, {37, 17, checked}, {38, 18, c.face}}},
      {"latched and hovered: no latched colour", IBS_CHECK | IBS_DOWN, 1, 0, true, false, false,
       {{0, 0, c.shadow}, {2, 2, c.face}}},
      {"latched and disabled: flat", IBS_CHECK | IBS_DOWN, 0, 0, false, false, false, {{0, 0, c.face}, {2, 2, c.face}}},
      {"enabled default: black frame", IBS_DEFFRAME, 0, 0, true, true, false,
       {{0, 0, kBlack}, {39, 19, kBlack}, {1, 1, c.face}}},
      {"drop-down pressed: sunken arrow part, arrow one lower", IBS_DROPDOWN | IBS_ALWAYSHOT, 2, 2, true, false, false,
       {{27, 0, c.shadow}, {39, 19, c.highlight}, {25, 0, c.highlight}, {33, 11, kBlack}, {33, 12, c.face}}},
      {"drop-down idle: arrow only", IBS_DROPDOWN, 0, 0, true, false, false,
       {{27, 0, c.face}, {33, 10, kBlack}, {30, 7, kBlack}, {29, 7, c.face}}},
      {"focus frame: dotted three pixels in", IBS_FOCUS, 0, 0, true, false, true,
       {{3, 3, c.face}, {4, 3, inverse}, {3, 4, inverse}, {36, 16, c.face}, {2, 2, c.face}}},
      {"focus reached with the keyboard, without IBS_FOCUS: framed too", IBS_CHECK, 0, 0, true, false,
       true, {{4, 3, inverse}, {3, 4, inverse}}},
  };
  // Each case paints a freshly created buffer, so no pixel from an earlier case can satisfy a
  // probe.
  for (const Case& k : cases) {
    DibImage buffer = CreateDib24(40, 20);
    ButtonPaintState state;
    state.flags = k.flags;
    state.hover = k.hover;
    state.pressed = k.pressed;
    state.enabled = k.enabled;
    state.isDefault = k.isDefault;
    state.hasFocus = k.focus;
    state.colours = c;
    ComposeButton(buffer, state);
    for (const Probe& p : k.probes) {
      // The focus cases expect alternating dots three pixels in: (3, 3) stays face while (4, 3)
      // and (3, 4) are inverse. The last case shows that keyboard focus draws the frame even
      // without IBS_FOCUS.
      EXPECT_EQ(PixelAt(buffer, p.x, p.y), p.expected) << k.name << " at " << p.x << "," << p.y;
    }
  }
}

TEST(ButtonPainter, HotGradientLightensTheTopAndDarkensTheBottom) {
  const ButtonColours c = ButtonColours::Current();
  DibImage buffer = CreateDib24(40, 20);
  ButtonPaintState state;
  state.flags = IBS_GRADIENT | IBS_ALWAYSHOT;
  state.colours = c;
  ComposeButton(buffer, state);
  const Hls face = RgbToHls(c.face);
  // The band at the top must be lighter than the face, rows 7 and 12 must be the plain face, and
  // row 18 must be darker than the face.
  EXPECT_GT(RgbToHls(PixelAt(buffer, 5, 1)).lightness, face.lightness);
  EXPECT_EQ(PixelAt(buffer, 5, 7), c.face);  // the band ends 6 rows in, with the face colour
  EXPECT_EQ(PixelAt(buffer, 5, 12), c.face);
  EXPECT_LT(RgbToHls(PixelAt(buffer, 5, 18)).lightness, face.lightness);

  // The same buffer is painted again, so the face probe at (5, 1) also shows that the second paint
  // covers the lightened band.
  state.pressed = ButtonPartMain;  // a pressed face is flat
  ComposeButton(buffer, state);
  EXPECT_EQ(PixelAt(buffer, 5, 1), c.face);
}

TEST(ButtonPainter, EmbossMarksEveryPixelThatIsNotTheFace) {
  // A grey face of 192 with a shadow of 128 and a highlight of 255. Only pixel (1, 1) is black, so
  // it must become the shadow, its down-right neighbour (2, 2) the highlight, and the untouched
  // corners stay face.
  const ButtonColours c{MakeColorRef(192, 192, 192), MakeColorRef(128, 128, 128), MakeColorRef(255, 255, 255)};
  DibImage picture = CreateDib24(4, 3);
  FillDibRect(picture, c.face);
  FillDibRect(picture, {1, 1, 1, 1}, kBlack);
  const DibImage embossed = EmbossOnFace(picture, c);
  EXPECT_EQ(PixelAt(embossed, 1, 1), c.shadow);
  EXPECT_EQ(PixelAt(embossed, 2, 2), c.highlight);
  EXPECT_EQ(PixelAt(embossed, 0, 0), c.face);
  EXPECT_EQ(PixelAt(embossed, 3, 2), c.face);
}

// Under a dark palette a black caption would not be read on the dark face.
TEST(ButtonPainter, TheCaptionTakesThePalettesButtonText) {
  const QPalette saved = QApplication::palette();
  QPalette dark = saved;
  dark.setColor(QPalette::Button, QColor(45, 45, 48));
  dark.setColor(QPalette::ButtonText, QColor(230, 230, 120));
  QApplication::setPalette(dark);
  const ButtonColours c = ButtonColours::Current();
  // The palette is restored straight after Current reads it; the assert shows c keeps the dark
  // palette's values after the restore.
  QApplication::setPalette(saved);
  ASSERT_EQ(c.text, MakeColorRef(230, 230, 120));

  ButtonPaintState state;
  state.flags = IBS_TEXT;
  state.text = QStringLiteral("&Convert");
  // The caption is measured with the mnemonic shown, so the & counts as an underline and not as a
  // glyph.
  const QSize measured = QFontMetrics(state.font).size(Qt::TextShowMnemonic, state.text);
  state.textSize = {measured.width(), measured.height()};
  state.colours = c;
  // The extra 20 by 10 pixels leave face all round the caption, so the count also covers plain
  // face pixels.
  DibImage buffer = CreateDib24(measured.width() + 20, measured.height() + 10);
  ComposeButton(buffer, state);
  // inked needs at least one pixel exactly in the caption colour. darkerThanFace must stay zero: a
  // black caption on this dark face would make many pixels darker than the face.
  int inked = 0, darkerThanFace = 0;
  for (int y = 0; y < buffer.Height(); ++y) {
    for (int x = 0; x < buffer.Width(); ++x) {
      const ColorRef pixel = PixelAt(buffer, x, y);
      inked += pixel == c.text;
      darkerThanFace += RgbToHls(pixel).lightness < RgbToHls(c.face).lightness;
    }
  }
  EXPECT_GT(inked, 0);
  EXPECT_EQ(darkerThanFace, 0);
}

}  // namespace
}  // namespace kolvane
