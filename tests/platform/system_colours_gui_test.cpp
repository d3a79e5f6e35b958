/*
 * Checks that the system colour and metric lookups read the running Qt application's palette and
 * style. One test installs a palette in which every group and role has its own colour, then checks
 * each index against the role it should read, both directly and through the packed colour value.
 * Other tests check the name table and the byte order of the packing. The application palette is
 * saved first and restored at the end, so later tests see the original.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>
#include <QStyle>

#include "platform/ui/system_colours.h"

namespace kolvane {
namespace {

// Every role of every group a different colour, so that each index shows which one it reads.
QPalette DistinctPalette() {
  QPalette palette;
  // n starts at 1 and grows once per role across all three groups, so entries differ in red while
  // n stays below 256; for example, n = 2 gives QColor(2, 253, 14).
  int n = 1;
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    for (int role = 0; role < QPalette::NColorRoles; ++role, ++n)
      palette.setColor(group, static_cast<QPalette::ColorRole>(role), QColor(n, 255 - n, (7 * n) % 256));
  return palette;
}

TEST(SystemColours, ThreeDAndTextColoursReadTheirPaletteRoles) {
  const QPalette saved = QApplication::palette();
  const QPalette palette = DistinctPalette();
  QApplication::setPalette(palette);
  struct Case {
    int index;
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
  } cases[] = {
      {15, QPalette::Active, QPalette::Button},          // COLOR_BTNFACE
      {16, QPalette::Active, QPalette::Dark},            // COLOR_BTNSHADOW
      {20, QPalette::Active, QPalette::Light},           // COLOR_BTNHIGHLIGHT
      {21, QPalette::Active, QPalette::Shadow},          // COLOR_3DDKSHADOW
      {22, QPalette::Active, QPalette::Midlight},        // COLOR_3DLIGHT
      {18, QPalette::Active, QPalette::ButtonText},      // COLOR_BTNTEXT
      {5, QPalette::Active, QPalette::Base},             // COLOR_WINDOW
      {8, QPalette::Active, QPalette::Text},             // COLOR_WINDOWTEXT
      {13, QPalette::Active, QPalette::Highlight},       // COLOR_HIGHLIGHT
      {14, QPalette::Active, QPalette::HighlightedText}, // COLOR_HIGHLIGHTTEXT
      {17, QPalette::Disabled, QPalette::Text},          // COLOR_GRAYTEXT
      {23, QPalette::Active, QPalette::ToolTipText},     // COLOR_INFOTEXT
      {24, QPalette::Active, QPalette::ToolTipBase},     // COLOR_INFOBK
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SystemColour(c.index), palette.color(c.group, c.role)) << c.index;
    EXPECT_EQ(FromColorRef(SystemColourRef(c.index)), palette.color(c.group, c.role)) << c.index;
  }
  // Indices outside the table, above 24 or negative, read as black instead of failing.
  EXPECT_EQ(SystemColour(25), QColor(Qt::black)) << "outside the table";
  EXPECT_EQ(SystemColour(-1), QColor(Qt::black));
  QApplication::setPalette(saved);
}

TEST(SystemColours, TableListsTheTwentyFiveNamedColoursInIndexOrder) {
  const auto table = SystemColourTable();
  ASSERT_EQ(table.size(), 25u);
  for (std::size_t i = 0; i < table.size(); ++i) EXPECT_EQ(table[i].index, static_cast<int>(i));
  EXPECT_STREQ(table[0].name, "Scroll Bars");
  EXPECT_STREQ(table[15].name, "Button Face");
  EXPECT_STREQ(table[17].name, "Disabled Text");
  EXPECT_STREQ(table[22].name, "Button Light Shadow");
  EXPECT_STREQ(table[24].name, "ToolTip");
}

TEST(SystemColours, ColorRefPacksRedLowest) {
  // Red goes in the lowest byte, then green, then blue: (1, 2, 3) packs as 0x030201, and unpacking
  // gives the colour back.
  EXPECT_EQ(ToColorRef(QColor(1, 2, 3)), 0x030201u);
  EXPECT_EQ(FromColorRef(0x030201u), QColor(1, 2, 3));
}

TEST(SystemMetrics, ReadTheStyle) {
  QStyle* style = QApplication::style();
  EXPECT_EQ(SystemMetric(MetricIconWidth), style->pixelMetric(QStyle::PM_LargeIconSize));
  EXPECT_EQ(SystemMetric(MetricSmallIconHeight), style->pixelMetric(QStyle::PM_SmallIconSize));
  EXPECT_EQ(SystemMetric(MetricSizeFrameWidth), style->pixelMetric(QStyle::PM_SplitterWidth));
  // Every table entry must give a positive size under the current style, while an unknown index
  // such as 9999 gives 0.
  for (const SystemMetricEntry& entry : SystemMetricTable())
    EXPECT_GT(SystemMetric(entry.index), 0) << entry.index;
  EXPECT_EQ(SystemMetric(9999), 0);
}

}  // namespace
}  // namespace kolvane
