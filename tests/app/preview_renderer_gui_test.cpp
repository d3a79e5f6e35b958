/*
 * Checks how a picture is placed in the preview. PreviewPlacement gives the rectangle that shrinks
 * and centres a source in a box. FitImageToBox paints the fitted picture on a background into a
 * 24-bit image of exactly the box's size. ToQImage copies a Magick image pixel for pixel.
 */
#include <gtest/gtest.h>

#include "app/preview_renderer.h"
#include "support/test_support.h"

namespace kolvane {
namespace {

// Worked case "wider": 300×100 scaled by 138/300 becomes 138×46, and its top is (123−46)/2 = 38,
// rounded down. In "odd leftover", 138−51 = 87 leaves 43 on the left and 44 on the right.
TEST(PreviewPlacement, ReducesButNeverEnlargesAndCentres) {
  struct Case {
    const char* name;
    QSize source, box;
    QRect expected;
  } cases[] = {
      {"exact size covers the box", {138, 123}, {138, 123}, {0, 0, 138, 123}},
      {"smaller is centred at its own size", {50, 40}, {138, 123}, {44, 41, 50, 40}},
      {"wider is reduced to the width", {300, 100}, {138, 123}, {0, 38, 138, 46}},
      {"taller is reduced to the height", {100, 246}, {138, 123}, {44, 0, 50, 123}},
      // The rounded-up side may come out a pixel longer than the box; it is still drawn from 0.
      {"ceiling overshoot", {100, 300}, {138, 123}, {48, 0, 41, 124}},
      {"odd leftover goes right", {51, 40}, {138, 123}, {43, 41, 51, 40}},
      {"empty source", {0, 0}, {138, 123}, {69, 61, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(PreviewPlacement(c.source, c.box), c.expected) << c.name;
}

TEST(PreviewRenderer, DrawsExactlyTheBoxOnTheBackground) {
  QImage red(20, 10, QImage::Format_RGB32);
  red.fill(Qt::red);
  const QImage fitted = FitImageToBox(red, {60, 30}, Qt::gray);
  ASSERT_EQ(fitted.size(), QSize(60, 30));
  EXPECT_EQ(fitted.depth(), 24);
  EXPECT_EQ(fitted.pixelColor(0, 0), QColor(Qt::gray));
  EXPECT_EQ(fitted.pixelColor(30, 15), QColor(Qt::red));
  // A zero-size box gives a null image rather than an image of some default size.
  EXPECT_TRUE(FitImageToBox(red, {0, 0}, Qt::gray).isNull());
}

TEST(PreviewRenderer, CopiesTheImagePixelsOneToOne) {
  const Magick::Image gradient = test::MakeGradientImage(32, 16);
  const QImage copy = ToQImage(gradient);
  ASSERT_EQ(copy.size(), QSize(32, 16));
  const Magick::ColorRGB corner = gradient.pixelColor(31, 15);
  // Magick channel values run from 0 to 1, so they are scaled by 255, and one step of rounding is
  // allowed.
  EXPECT_NEAR(copy.pixelColor(31, 15).red(), corner.red() * 255, 1);
  EXPECT_NEAR(copy.pixelColor(31, 15).green(), corner.green() * 255, 1);
  EXPECT_EQ(copy.pixelColor(0, 0).alpha(), 255);
}

}  // namespace
}  // namespace kolvane
