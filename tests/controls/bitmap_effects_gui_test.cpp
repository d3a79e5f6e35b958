// The pixel routines: exact arithmetic, clipping and per-depth rules. They need no widgets, but live
// in the GUI library, hence the GUI test program.
#include <gtest/gtest.h>

#include <QImage>

#include <cmath>

#include "controls/bitmap_effects.h"
#include "controls/dib_image.h"
#include "controls/dib_qimage.h"

namespace kolvane {
namespace {

constexpr ColorRef kRed = MakeColorRef(255, 0, 0);
constexpr ColorRef kGreen = MakeColorRef(0, 255, 0);
constexpr ColorRef kBlue = MakeColorRef(0, 0, 255);
constexpr ColorRef kYellow = MakeColorRef(255, 255, 0);
constexpr ColorRef kWhite = MakeColorRef(255, 255, 255);
constexpr ColorRef kBlack = MakeColorRef(0, 0, 0);

// For 32-bit images the alpha byte is set separately after the fill, because FillDibRect writes
// 255 there (see the FillDibRect test).
DibImage Filled(int width, int height, int bits, ColorRef colour, int alpha = 255) {
  DibImage image = DibImage::Create(width, height, bits);
  FillDibRect(image, colour);
  if (bits == 32)
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) image.Pixel(x, y)[3] = static_cast<std::uint8_t>(alpha);
  return image;
}

// Pixels are stored blue, green, red, so bytes 2, 1, 0 give the colour's red, green and blue.
ColorRef ColourAt(const DibImage& image, int x, int y) {
  const std::uint8_t* p = image.Pixel(x, y);
  return MakeColorRef(p[2], p[1], p[0]);
}

int AlphaAt(const DibImage& image, int x, int y) { return image.Pixel(x, y)[3]; }

// Writes in the same blue-green-red order; the alpha byte exists and is written only at 32 bits.
void SetPixel(DibImage& image, int x, int y, ColorRef colour, int alpha = 255) {
  std::uint8_t* p = image.Pixel(x, y);
  p[0] = static_cast<std::uint8_t>(BlueOf(colour));
  p[1] = static_cast<std::uint8_t>(GreenOf(colour));
  p[2] = static_cast<std::uint8_t>(RedOf(colour));
  if (image.BitsPerPixel() == 32) p[3] = static_cast<std::uint8_t>(alpha);
}

TEST(DibImage, RowsArePaddedToFourBytesAndStartZeroed) {
  const DibImage image = CreateDib24(5, 3);
  ASSERT_FALSE(image.IsNull());
  // 5 pixels at 3 bytes each is 15, which rounds up to 16; three rows give 48 bytes. At 32 bits, 5
  // times 4 is already 20, so nothing is added.
  EXPECT_EQ(image.Stride(), 16);  // 15 bytes rounded up
  EXPECT_EQ(image.ByteCount(), 48u);
  EXPECT_EQ(CreateDib32(5, 3).Stride(), 20);
  for (std::size_t i = 0; i < image.ByteCount(); ++i) ASSERT_EQ(image.Bits()[i], 0);
}

TEST(DibImage, RefusesImpossibleSizesAndDescribesNone) {
  EXPECT_TRUE(CreateDib24(0, 5).IsNull());
  EXPECT_TRUE(CreateDib32(5, -1).IsNull());
  EXPECT_TRUE(CreateDib24(1 << 20, 1 << 20).IsNull());  // more than INT_MAX bytes
  EXPECT_TRUE(DibImage::Create(4, 4, 16).IsNull());
  const DibImage none;
  // A null image reports size 0 by 0, and its bitmap rectangle is all zeros.
  EXPECT_EQ(GetBitmapSize(none), (DibSize{0, 0}));
  EXPECT_EQ(GetBitmapRect(none), (DibRect{0, 0, 0, 0}));
  // The rectangle is inclusive: a 7 by 4 image spans 0..6 and 0..3, and every DibRect in these
  // tests reads the same way.
  EXPECT_EQ(GetBitmapRect(CreateDib24(7, 4)), (DibRect{0, 0, 6, 3}));
}

TEST(DibImage, MovedFromBecomesNoneAndWrapperSharesPixels) {
  DibImage image = CreateDib24(3, 2);
  // The view is taken before the move, so it tests whether pixel storage survives a move of the
  // owning DibImage.
  QImage view = WrapDib(image);
  DibImage moved = std::move(image);
  // The moved-from image reads as none, with width 0.
  EXPECT_TRUE(image.IsNull());
  EXPECT_EQ(image.Width(), 0);
  // The wrapper still addresses the moved pixels: painting through it changes the DibImage.
  view.setPixelColor(2, 1, QColor(10, 20, 30));
  EXPECT_EQ(ColourAt(moved, 2, 1), MakeColorRef(10, 20, 30));
  EXPECT_EQ(view.format(), QImage::Format_BGR888);
  EXPECT_EQ(WrapDib(CreateDib32(1, 1)).format(), QImage::Format_ARGB32);
}

TEST(DibImage, QImageRoundTripKeepsBytes) {
  DibImage image = CreateDib32(2, 2);
  SetPixel(image, 0, 0, MakeColorRef(1, 2, 3), 4);
  SetPixel(image, 1, 1, kYellow, 255);
  // The cast picks the const WrapDib overload; the copy must then bring back colour and alpha byte
  // for byte, including alpha 4.
  const DibImage copy = DibFromQImage(WrapDib(static_cast<const DibImage&>(image)), 32);
  ASSERT_FALSE(copy.IsNull());
  EXPECT_EQ(ColourAt(copy, 0, 0), MakeColorRef(1, 2, 3));
  EXPECT_EQ(AlphaAt(copy, 0, 0), 4);
  EXPECT_EQ(ColourAt(copy, 1, 1), kYellow);
}

TEST(HlsConversion, KnownColours) {
  struct Case {
    const char* name;
    ColorRef colour;
    Hls hls;
  } cases[] = {
      {"white", kWhite, {43690, 65535, 0}},
      {"black", kBlack, {43690, 0, 0}},
      {"red", kRed, {0, 32768, 65535}},
      {"green", kGreen, {21845, 32768, 65535}},
      {"blue", kBlue, {43690, 32768, 65535}},
      {"dark grey", MakeColorRef(64, 64, 64), {43690, 16448, 0}},
      {"magenta wraps below zero", MakeColorRef(255, 0, 254), {54657, 32768, 65535}},
  };
  // Hue, lightness and saturation are compared field by field so that a failure names the field.
  // Greys have saturation 0, and the test pins their hue at 43690.
  for (const Case& c : cases) {
    const Hls hls = RgbToHls(c.colour);
    EXPECT_EQ(hls.hue, c.hls.hue) << c.name;
    EXPECT_EQ(hls.lightness, c.hls.lightness) << c.name;
    EXPECT_EQ(hls.saturation, c.hls.saturation) << c.name;
  }
}

TEST(HlsConversion, RoundTripIsExact) {
  // Steps of 5, 3 and 7 sample about 4,000 colours; each must come back exactly, not just within
  // rounding.
  for (int r = 0; r < 256; r += 5)
    for (int g = 0; g < 256; g += 3)
      for (int b = 0; b < 256; b += 7) {
        const ColorRef colour = MakeColorRef(r, g, b);
        const Hls hls = RgbToHls(colour);
        ASSERT_EQ(HlsToRgb(hls.hue, hls.lightness, hls.saturation), colour) << r << "," << g << "," << b;
      }
}

TEST(HlsConversion, AdjustLightness) {
  struct Case {
    const char* name;
    int amount;
    ColorRef colour, expected;
  } cases[] = {
      {"10 % darker white is grey 229", -100, kWhite, MakeColorRef(229, 229, 229)},
      {"8 % lighter black", 80, kBlack, MakeColorRef(20, 20, 20)},
      {"clamped at full lightness", 1000, MakeColorRef(200, 200, 200), kWhite},
      {"clamped at zero", -2000, kRed, kBlack},
      {"saturation capped at half", 0, kRed, MakeColorRef(191, 64, 64)},
  };
  // The amount is in tenths of a percent. For -100, white's lightness drops 10 %, and 255 times
  // 0.9 is 229.5, giving 229. For 80, black gains 8 %, and 255 times 0.08 is 20.4, giving 20. With
  // amount 0, pure red still changes: saturation is capped at half, so lightness 0.5 gives 191 and
  // 64.
  for (const Case& c : cases) EXPECT_EQ(AdjustLightness(c.amount, c.colour), c.expected) << c.name;
}

TEST(MakeGreyCopy, WeightsAndDepths) {
  DibImage image = CreateDib24(3, 1);
  SetPixel(image, 0, 0, kRed);
  SetPixel(image, 1, 0, kGreen);
  SetPixel(image, 2, 0, kBlue);
  // The grey values 76, 149 and 30 for pure red, green and blue add up to 255, so white stays
  // white, as the 32-bit case checks.
  const DibImage grey = MakeGreyCopy(image);
  ASSERT_EQ(grey.BitsPerPixel(), 24);
  EXPECT_EQ(ColourAt(grey, 0, 0), MakeColorRef(76, 76, 76));
  EXPECT_EQ(ColourAt(grey, 1, 0), MakeColorRef(149, 149, 149));
  EXPECT_EQ(ColourAt(grey, 2, 0), MakeColorRef(30, 30, 30));

  const DibImage grey32 = MakeGreyCopy(Filled(1, 1, 32, kWhite, 77));
  ASSERT_EQ(grey32.BitsPerPixel(), 32);
  EXPECT_EQ(ColourAt(grey32, 0, 0), kWhite);
  // The alpha byte is carried over unchanged; a null source gives a null copy.
  EXPECT_EQ(AlphaAt(grey32, 0, 0), 77);
  EXPECT_TRUE(MakeGreyCopy(DibImage()).IsNull());
}

TEST(CombineWithMask, AlphaFromTheMasksBlueByte) {
  DibImage colour = Filled(2, 1, 32, kRed, 9);
  DibImage mask = CreateDib24(2, 1);
  SetPixel(mask, 0, 0, MakeColorRef(0, 0, 200));
  // Only the mask's blue byte becomes alpha: pixel 0 gets 200, and pixel 1, with blue 0, gets 0
  // even though its red and green are full.
  SetPixel(mask, 1, 0, MakeColorRef(255, 255, 0));  // red and green of the mask do not count
  const DibImage combined = CombineWithMask(colour, mask);
  ASSERT_EQ(combined.BitsPerPixel(), 32);
  EXPECT_EQ(ColourAt(combined, 0, 0), kRed);
  EXPECT_EQ(AlphaAt(combined, 0, 0), 200);
  EXPECT_EQ(AlphaAt(combined, 1, 0), 0);

  // The mask must match the colour image in size and be 24-bit; otherwise the result is null.
  EXPECT_TRUE(CombineWithMask(colour, CreateDib24(3, 1)).IsNull()) << "size differs";
  EXPECT_TRUE(CombineWithMask(colour, CreateDib32(2, 1)).IsNull()) << "mask not 24-bit";
}

TEST(FillDibRect, ClipsAndSetsOpaqueAlpha) {
  DibImage image = CreateDib32(4, 4);
  // The rectangle reaches far outside the image and is clipped to 0..1 in both axes; the fill also
  // makes those pixels opaque.
  EXPECT_TRUE(FillDibRect(image, {-5, -5, 1, 1}, kBlue));
  EXPECT_EQ(ColourAt(image, 0, 0), kBlue);
  EXPECT_EQ(AlphaAt(image, 1, 1), 255);
  EXPECT_EQ(AlphaAt(image, 2, 2), 0) << "outside the rectangle";
  EXPECT_TRUE(FillDibRect(image, {3, 3, 100, 100}, kRed));
  EXPECT_EQ(ColourAt(image, 3, 3), kRed);
  DibImage none;
  // Filling a null image reports failure.
  EXPECT_FALSE(FillDibRect(none, kRed));
}

TEST(GradientFillDib, RunsFromTopToBottomColour) {
  DibImage image = CreateDib24(2, 10);
  EXPECT_TRUE(GradientFillDib(image, {0, 2, 1, 8}, MakeColorRef(0, 60, 255), MakeColorRef(60, 0, 195)));
  EXPECT_EQ(ColourAt(image, 0, 2), MakeColorRef(0, 60, 255));
  // Rows 2 to 8 make 6 steps; red rises 60 and green and blue fall 60, so each moves 10 per row,
  // and row 5, three steps in, is (30, 30, 225).
  EXPECT_EQ(ColourAt(image, 1, 5), MakeColorRef(30, 30, 225));  // steps of 10 per row
  EXPECT_EQ(ColourAt(image, 0, 8), MakeColorRef(60, 0, 195));
  EXPECT_EQ(ColourAt(image, 0, 9), kBlack) << "below the rectangle";

  DibImage oneRow = CreateDib24(1, 1);
  // A single-row rectangle has no steps and gets the top colour.
  EXPECT_TRUE(GradientFillDib(oneRow, {0, 0, 0, 0}, kGreen, kRed));
  EXPECT_EQ(ColourAt(oneRow, 0, 0), kGreen);
}

TEST(DrawDibFrame, LaterBandsCoverTheCorners) {
  DibImage image = Filled(10, 10, 24, kYellow);
  ASSERT_TRUE(DrawDibFrame(image, {0, 0, 9, 9}, kBlue, kWhite, kBlack, 1));
  EXPECT_EQ(ColourAt(image, 0, 0), kWhite);
  // With a one-pixel frame the corners show which band wins: the top-right corner takes the
  // bottom-right colour and the bottom-left corner takes the top-left colour.
  EXPECT_EQ(ColourAt(image, 9, 0), kBlack) << "top-right corner belongs to the bottom-right colour";
  EXPECT_EQ(ColourAt(image, 0, 9), kWhite) << "bottom-left corner belongs to the top-left colour";
  EXPECT_EQ(ColourAt(image, 9, 9), kBlack);
  EXPECT_EQ(ColourAt(image, 1, 1), kBlue);

  DibImage hollow = Filled(10, 10, 24, kYellow);
  // Two-pixel bands inside 1..8 reach (2,2) and (7,7) but not (3,3); kNoFill leaves the middle as
  // it was.
  ASSERT_TRUE(DrawDibFrame(hollow, {1, 1, 8, 8}, kNoFill, kWhite, kBlack, 2));
  EXPECT_EQ(ColourAt(hollow, 2, 2), kWhite);
  EXPECT_EQ(ColourAt(hollow, 7, 7), kBlack);
  EXPECT_EQ(ColourAt(hollow, 3, 3), kYellow) << "no fill";
  EXPECT_EQ(ColourAt(hollow, 0, 0), kYellow) << "outside";
}

// A 4 x 3 source whose pixel (x, y) has red 10 x + y + 1, to tell where each pixel landed.
DibImage NumberedSource(int bits) {
  // Red is 10 x + y + 1, so every pixel differs and (3, 2) has red 33.
  DibImage image = DibImage::Create(4, 3, bits);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) SetPixel(image, x, y, MakeColorRef(10 * x + y + 1, 0, 0));
  return image;
}

TEST(BlitDib, ClipsAtNegativePointsAndEdges) {
  const DibImage source = NumberedSource(24);
  struct Case {
    const char* name;
    int x, y;
    DibRect from;
    bool drawn;
    int destinationX, destinationY;  // where source pixel (sourceX, sourceY) lands
    int sourceX, sourceY;
  } cases[] = {
      {"left of and above the destination", -2, -1, {0, 0, 3, 2}, true, 0, 0, 2, 1},
      {"negative source corner moves the point", 1, 1, {-1, -1, 3, 2}, true, 2, 2, 0, 0},
      {"past the right edge is cut", 4, 0, {0, 0, 3, 2}, true, 4, 0, 0, 0},
      {"entirely left", -10, 0, {0, 0, 3, 2}, false, 0, 0, 0, 0},
      {"entirely below", 0, 5, {0, 0, 3, 2}, false, 0, 0, 0, 0},
      {"source rectangle outside the source", 0, 0, {5, 0, 6, 2}, false, 0, 0, 0, 0},
  };
  // Each destination starts zeroed, so black at (0, 0) shows that a refused blit drew nothing.
  for (const Case& c : cases) {
    DibImage destination = CreateDib24(5, 5);
    EXPECT_EQ(BlitDib(destination, c.x, c.y, source, c.from), c.drawn) << c.name;
    if (!c.drawn) {
      EXPECT_EQ(ColourAt(destination, 0, 0), kBlack) << c.name;
      continue;
    }
    EXPECT_EQ(ColourAt(destination, c.destinationX, c.destinationY), ColourAt(source, c.sourceX, c.sourceY))
        << c.name;
  }
  // Only the overlap is drawn: the pixel right of the copied 2 x 2 block stays untouched.
  DibImage destination = CreateDib24(5, 5);
  // Source (0,0) lands at (-2,-1), so destination (x, y) takes source (x+2, y+1): (1,1) gets
  // (3,2). Destination (2,0) would need source column 4, which is outside, so it stays black.
  BlitDib(destination, -2, -1, source, {0, 0, 3, 2});
  EXPECT_EQ(ColourAt(destination, 1, 1), ColourAt(source, 3, 2));
  EXPECT_EQ(ColourAt(destination, 2, 0), kBlack);
  EXPECT_EQ(ColourAt(destination, 0, 2), kBlack);
}

TEST(BlitDib, PerDepthRules) {
  struct Case {
    const char* name;
    int sourceBits, sourceAlpha, destinationBits;
    ColorRef expected;
    int expectedAlpha;  // -1 when the destination has none
  } cases[] = {
      {"32 over 24, alpha 0 leaves it", 32, 0, 24, kBlue, -1},
      {"32 over 24, alpha 255 copies", 32, 255, 24, kRed, -1},
      {"32 over 24, alpha 128 blends", 32, 128, 24, MakeColorRef(128, 0, 127), -1},
      {"24 over 32 copies, opaque", 24, 255, 32, kRed, 255},
      {"32 over 32 copies all four bytes", 32, 7, 32, kRed, 7},
  };
  for (const Case& c : cases) {
    DibImage destination = Filled(1, 1, c.destinationBits, kBlue, 40);
    const DibImage source = Filled(1, 1, c.sourceBits, kRed, c.sourceAlpha);
    // {0,0,0,0} is one pixel, because the rectangle is inclusive.
    ASSERT_TRUE(BlitDib(destination, 0, 0, source, {0, 0, 0, 0})) << c.name;
    // With alpha 128 over blue: red 255 times 128/255 is 128, and blue 255 times 127/255 is 127.
    EXPECT_EQ(ColourAt(destination, 0, 0), c.expected) << c.name;
    if (c.expectedAlpha >= 0) {
      EXPECT_EQ(AlphaAt(destination, 0, 0), c.expectedAlpha) << c.name;
    }
  }
}

TEST(TransparentBlitDib, SkipsTheKeyAndTakesOnly24Bits) {
  DibImage source = Filled(2, 1, 24, kRed);
  SetPixel(source, 1, 0, MakeColorRef(0xC0, 0xC0, 0xC0));
  DibImage destination = Filled(2, 1, 24, kBlue);
  // {0,0,1,0} covers both pixels; the silver pixel equals the key, so it is skipped and leaves
  // blue underneath.
  ASSERT_TRUE(TransparentBlitDib(destination, 0, 0, source, {0, 0, 1, 0}, MakeColorRef(0xC0, 0xC0, 0xC0)));
  EXPECT_EQ(ColourAt(destination, 0, 0), kRed);
  EXPECT_EQ(ColourAt(destination, 1, 0), kBlue);

  DibImage destination32 = Filled(2, 1, 32, kBlue);
  EXPECT_FALSE(TransparentBlitDib(destination32, 0, 0, source, {0, 0, 1, 0}, kBlack));
  // A 32-bit destination or a 32-bit source makes the keyed blit return false.
  EXPECT_FALSE(TransparentBlitDib(destination, 0, 0, Filled(2, 1, 32, kRed), {0, 0, 1, 0}, kBlack));
}

TEST(AlphaBlitDib, OpacityAndSourceAlphaPerDepth) {
  // Source red (alpha a for 32 bits) over blue (alpha 100 for 32 bits) with opacity P.
  struct Case {
    const char* name;
    int sourceBits, sourceAlpha, destinationBits, opacity;
    ColorRef expected;
    int expectedAlpha;
  } cases[] = {
      {"24 on 24", 24, 255, 24, 51, MakeColorRef(51, 0, 204), -1},
      {"32 on 24, q = P a / 255", 32, 127, 24, 255, MakeColorRef(127, 0, 128), -1},
      {"32 on 24, opacity and alpha combine", 32, 128, 24, 128, MakeColorRef(64, 0, 191), -1},
      {"24 on 32 keeps the destination alpha", 24, 255, 32, 51, MakeColorRef(51, 0, 204), 100},
      {"32 on 32 blends the alpha too", 32, 200, 32, 255, MakeColorRef(200, 0, 55), 178},
      {"opacity 0 draws nothing", 24, 255, 24, 0, kBlue, -1},
  };
  for (const Case& c : cases) {
    DibImage destination = Filled(1, 1, c.destinationBits, kBlue, 100);
    const DibImage source = Filled(1, 1, c.sourceBits, kRed, c.sourceAlpha);
    // The weight q is the opacity times the source alpha over 255; for 24-bit sources the alpha is
    // taken as 255. At opacity 128 and alpha 128, q is 64, giving red 64 and blue 191.
    ASSERT_TRUE(AlphaBlitDib(destination, 0, 0, source, {0, 0, 0, 0}, c.opacity)) << c.name;
    EXPECT_EQ(ColourAt(destination, 0, 0), c.expected) << c.name;
    if (c.expectedAlpha >= 0) {
      // At 32 over 32 the alpha is blended with the same weight as the colour: 200 times 200/255
      // plus 100 times 55/255 is 178.4, giving 178. A 24-bit source leaves the destination alpha
      // at 100.
      EXPECT_EQ(AlphaAt(destination, 0, 0), c.expectedAlpha) << c.name;
    }
  }
}

TEST(KeyedAlphaBlitDib, KeyAppliesToTwentyFourBitSourcesOnly) {
  DibImage source = Filled(2, 1, 24, kRed);
  SetPixel(source, 1, 0, kGreen);
  DibImage destination = Filled(2, 1, 24, kBlue);
  ASSERT_TRUE(KeyedAlphaBlitDib(destination, 0, 0, source, {0, 0, 1, 0}, 255, kGreen));
  EXPECT_EQ(ColourAt(destination, 0, 0), kRed);
  EXPECT_EQ(ColourAt(destination, 1, 0), kBlue) << "key pixel skipped";

  const DibImage source32 = Filled(1, 1, 32, kGreen, 255);
  DibImage under = Filled(1, 1, 24, kBlue);
  ASSERT_TRUE(KeyedAlphaBlitDib(under, 0, 0, source32, {0, 0, 0, 0}, 255, kGreen));
  // A 32-bit source is copied even when its colour equals the key.
  EXPECT_EQ(ColourAt(under, 0, 0), kGreen) << "no key test for a 32-bit source";
}

// 12 x 8 in four quadrants: red top left, blue top right, green bottom left, yellow bottom right.
DibImage Quadrants(int bits) {
  // Each quadrant's colour is distinct, so a turned copy shows where each corner went.
  DibImage image = DibImage::Create(12, 8, bits);
  FillDibRect(image, {0, 0, 5, 3}, kRed);
  FillDibRect(image, {6, 0, 11, 3}, kBlue);
  FillDibRect(image, {0, 4, 5, 7}, kGreen);
  FillDibRect(image, {6, 4, 11, 7}, kYellow);
  return image;
}

TEST(RotateDib, NoTurnIsAnOpaqueCopy) {
  const DibImage source = Quadrants(24);
  // A zero turn keeps the size and pixels but always returns 32 bits with full alpha, even from a
  // 24-bit source.
  const DibImage turned = RotateDib(source, 0.0f);
  ASSERT_EQ(turned.BitsPerPixel(), 32);
  ASSERT_EQ(GetBitmapSize(turned), (DibSize{12, 8}));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 12; ++x) {
      ASSERT_EQ(ColourAt(turned, x, y), ColourAt(source, x, y)) << x << "," << y;
      ASSERT_EQ(AlphaAt(turned, x, y), 255);
    }
}

TEST(RotateDib, QuarterTurnMovesTheQuadrantsClockwise) {
  const DibImage turned = RotateDib(Quadrants(24), static_cast<float>(M_PI / 2));
  // A quarter turn swaps the sides, so 12 by 8 becomes 8 by 12.
  ASSERT_EQ(GetBitmapSize(turned), (DibSize{8, 12}));
  // Clockwise on screen: top left goes to top right, top right to bottom right, and so on. The
  // pixels checked lie inside their quadrants, clear of the blended edges.
  struct Case {
    int x, y;
    ColorRef colour;
  } cases[] = {{6, 2, kRed}, {6, 9, kBlue}, {1, 9, kYellow}, {2, 2, kGreen}};
  for (const Case& c : cases) {
    EXPECT_EQ(ColourAt(turned, c.x, c.y), c.colour) << c.x << "," << c.y;
    EXPECT_EQ(AlphaAt(turned, c.x, c.y), 255) << c.x << "," << c.y;
  }
}

TEST(RotateDib, KeepsTheSourceAlphaAndRefusesNone) {
  // A 32-bit source keeps its alpha of 100 through the turn, and a null source gives a null
  // result.
  const DibImage turned = RotateDib(Filled(4, 4, 32, kRed, 100), 0.0f);
  EXPECT_EQ(AlphaAt(turned, 1, 1), 100);
  EXPECT_TRUE(RotateDib(DibImage(), 1.0f).IsNull());
}

TEST(SubstitutePalette, ModesChangeOnlyTheirEntries) {
  const ThreeDColours colours{MakeColorRef(1, 2, 3), MakeColorRef(4, 5, 6), MakeColorRef(7, 8, 9),
                              MakeColorRef(255, 128, 128)};
  // Blue, green, red, reserved.
  const std::uint8_t original[] = {
      0x00, 0x00, 0x00, 0x00,  // black
      0x80, 0x80, 0x80, 0x00,  // grey
      0xC0, 0xC0, 0xC0, 0x00,  // silver
      0xFF, 0xFF, 0xFF, 0x00,  // white
      206,  207,  206,  0x00,  // near silver: not a standard colour
      0xC0, 0xC0, 0xC0, 0x01,  // silver with a reserved byte: compared as a whole, so kept
      0x00, 0x00, 0x80, 0x00,  // dark red
  };
  std::uint8_t entries[sizeof original];

  std::copy(std::begin(original), std::end(original), entries);
  // In this mode black, grey, silver and white take the four given colours in order; each entry is
  // compared with its reserved byte, so the silver entry with reserved byte 1 stays.
  SubstitutePalette(entries, ResourceColoursSystem3D, colours);
  const std::uint8_t expected3D[] = {3, 2, 1, 0, 6, 5, 4, 0, 9, 8, 7, 0, 128, 128, 255, 0,
                                     206, 207, 206, 0, 0xC0, 0xC0, 0xC0, 1, 0, 0, 0x80, 0};
  EXPECT_TRUE(std::equal(std::begin(entries), std::end(entries), std::begin(expected3D)));

  std::copy(std::begin(original), std::end(original), entries);
  SubstitutePalette(entries, ResourceColoursTintGreys, colours);
  const Hls tint = RgbToHls(colours.buttonHighlight);
  // Only greys are tinted: 0x80 grey keeps its lightness (0x80 times 257 spreads a byte over
  // 0..65535) but takes the highlight's hue and saturation.
  const ColorRef tintedGrey = HlsToRgb(tint.hue, 0x80 * 257, tint.saturation);
  EXPECT_EQ(MakeColorRef(entries[6], entries[5], entries[4]), tintedGrey);
  EXPECT_NE(tintedGrey, MakeColorRef(0x80, 0x80, 0x80));
  EXPECT_EQ(MakeColorRef(entries[26], entries[25], entries[24]), MakeColorRef(0x80, 0, 0)) << "not a grey";
  EXPECT_EQ(MakeColorRef(entries[18], entries[17], entries[16]), MakeColorRef(206, 207, 206));

  // A white highlight has no saturation: every grey comes back as it was.
  std::copy(std::begin(original), std::end(original), entries);
  // White has saturation 0, so tinting with it leaves every entry byte-identical.
  SubstitutePalette(entries, ResourceColoursTintGreys, {0, 0, 0, kWhite});
  EXPECT_TRUE(std::equal(std::begin(entries), std::end(entries), std::begin(original)));
}

}  // namespace
}  // namespace kolvane
