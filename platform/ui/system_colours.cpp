/*
 * Maps the platform's system colour and system metric indexes onto Qt. Each colour index is looked
 * up in a constant table giving a palette group and role, then read from the application palette
 * at call time. Each metric index is looked up in a short table giving a QStyle pixel metric,
 * which is asked of the current style. Colour names are marked for translation under the same
 * context that SystemColourName translates them in. ColorRef conversion packs and unpacks red,
 * green and blue only.
 */
#include "platform/ui/system_colours.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>

#include <array>

namespace kolvane {
namespace {

using G = QPalette::ColorGroup;
using R = QPalette::ColorRole;

// The 3-D colours follow the classic pairing of palette roles: face = Button, highlight = Light,
// light = Midlight, shadow = Dark, dark shadow = Shadow. The others take the role that plays the
// same part in a Qt window.
constexpr std::array<SystemColourEntry, kSystemColourCount> kColours = {{
    {ColourScrollBar, QT_TRANSLATE_NOOP("kolvane::SystemColours", "Scroll Bars"), G::Active, R::Midlight},
    {ColourDesktop, QT_TRANSLATE_NOOP("kolvane::SystemColours", "Desktop"), G::Active, R::Dark},
    {ColourActiveCaption, QT_TRANSLATE_NOOP("kolvane::SystemColours", "Active Title Bar"), G::Active, R::Highlight},
    {ColourInactiveCaption, QT_TRANSLATE_NOOP("kolvane::SystemColours", "Inactive Title Bar"), G::Inactive, R::Mid},
    {ColourMenu, QT_TRANSLATE_NOOP("kolvane::SystemColours", "Menu Bar"), G::Active, R::Window},
    {ColourWindow, QT_TRANSLATE_NOOP("kolvane::SystemColours", "Window Background"), G::Active, R::Base},
    {ColourWindowFrame, QT_TRANSLATE_NOOP("kolvane::SystemColours", "Window Frame"), G::Active, R::Shadow},
    {ColourMenuText, QT_TRANSLATE_NOOP("kolvane::SystemColours", "Menu Text"), G::Active, R::WindowText},
    {ColourWindowText, QT_TRANSLATE_NOOP("kolvane::SystemColours", "Window Text"), G::Active, R::Text},
    {ColourCaptionText, QT_TRANSLATE_NOOP("kolvane::SystemColours", "Active Title Bar Text"), G::Active, R::HighlightedText},
    {ColourActiveBorder, QT_TRANSLATE_NOOP("kolvane::SystemColours", "Active Border"), G::Active, R::Button},
    {ColourInactiveBorder, QT_TRANSLATE_NOOP("kolvane::SystemColours", "Inactive Border"), G::Inactive, R::Button},
    {ColourAppWorkspace, QT_TRANSLATE_NOOP("kolvane::SystemColours", "Application Workspace"), G::Active, R::Mid},
    {ColourHighlight, QT_TRANSLATE_NOOP("kolvane::SystemColours", "Highlight"), G::Active, R::Highlight},
    {ColourHighlightText, QT_TRANSLATE_NOOP("kolvane::SystemColours", "Highlight Text"), G::Active, R::HighlightedText},
    {ColourButtonFace, QT_TRANSLATE_NOOP("kolvane::SystemColours", "Button Face"), G::Active, R::Button},
    {ColourButtonShadow, QT_TRANSLATE_NOOP("kolvane::SystemColours", "Button Shadow"), G::Active, R::Dark},
    {ColourGrayText, QT_TRANSLATE_NOOP("kolvane::SystemColours", "Disabled Text"), G::Disabled, R::Text},
    {ColourButtonText, QT_TRANSLATE_NOOP("kolvane::SystemColours", "Button Text"), G::Active, R::ButtonText},
    {ColourInactiveCaptionText, QT_TRANSLATE_NOOP("kolvane::SystemColours", "Inactive Title Bar Text"), G::Disabled, R::WindowText},
    {ColourButtonHighlight, QT_TRANSLATE_NOOP("kolvane::SystemColours", "Button Highlight"), G::Active, R::Light},
    {Colour3DDarkShadow, QT_TRANSLATE_NOOP("kolvane::SystemColours", "Button Dark Shadow"), G::Active, R::Shadow},
    {Colour3DLight, QT_TRANSLATE_NOOP("kolvane::SystemColours", "Button Light Shadow"), G::Active, R::Midlight},
    {ColourInfoText, QT_TRANSLATE_NOOP("kolvane::SystemColours", "ToolTip Text"), G::Active, R::ToolTipText},
    {ColourInfoBackground, QT_TRANSLATE_NOOP("kolvane::SystemColours", "ToolTip"), G::Active, R::ToolTipBase},
}};

using M = QStyle::PixelMetric;

// Several entries share a metric: MetricIconWidth and MetricIconHeight both read PM_LargeIconSize,
// so icons come out square, and the border and both edge metrics all read PM_DefaultFrameWidth.
constexpr std::array<SystemMetricEntry, 11> kMetrics = {{
    {MetricVScrollWidth, M::PM_ScrollBarExtent},
    {MetricBorderWidth, M::PM_DefaultFrameWidth},
    {MetricHThumbWidth, M::PM_ScrollBarExtent},
    {MetricIconWidth, M::PM_LargeIconSize},
    {MetricIconHeight, M::PM_LargeIconSize},
    {MetricSizeFrameWidth, M::PM_SplitterWidth},
    {MetricSizeFrameHeight, M::PM_SplitterWidth},
    {MetricEdgeWidth, M::PM_DefaultFrameWidth},
    {MetricEdgeHeight, M::PM_DefaultFrameWidth},
    {MetricSmallIconWidth, M::PM_SmallIconSize},
    {MetricSmallIconHeight, M::PM_SmallIconSize},
}};

}  // namespace

// The span views the static array, so it stays valid for the whole program.
std::span<const SystemColourEntry> SystemColourTable() { return kColours; }

std::span<const SystemMetricEntry> SystemMetricTable() { return kMetrics; }

QString SystemColourName(const SystemColourEntry& entry) {
  // The context must equal the one given to QT_TRANSLATE_NOOP in the table; when no translation is
  // found, the English name comes back.
  return QCoreApplication::translate("kolvane::SystemColours", entry.name);
}

QColor SystemColour(int index) {
  // A negative or too large index, such as 25, gives black rather than reading past the table.
  if (index < 0 || index >= kSystemColourCount) return QColor(Qt::black);
  // The table lists entries in index order, so an index is also its position. Several indexes
  // share a role: ColourActiveCaption and ColourHighlight both read the active Highlight, so they
  // always match.
  const SystemColourEntry& entry = kColours[static_cast<std::size_t>(index)];
  // Uses QGuiApplication's palette, not a widget's, so palettes set on single widgets do not
  // affect it.
  return QGuiApplication::palette().color(entry.group, entry.role);
}

ColorRef SystemColourRef(int index) { return ToColorRef(SystemColour(index)); }

ColorRef ToColorRef(const QColor& colour) {
  // toRgb converts colours held as HSV, HSL or CMYK, so that red, green and blue are meaningful;
  // alpha is not passed on.
  const QColor rgb = colour.toRgb();
  return MakeColorRef(static_cast<unsigned>(rgb.red()), static_cast<unsigned>(rgb.green()),
                      static_cast<unsigned>(rgb.blue()));
}

QColor FromColorRef(ColorRef colour) {
  // The QColor constructor makes the colour fully opaque, so a round trip through ColorRef loses
  // any transparency.
  return QColor(static_cast<int>(RedOf(colour)), static_cast<int>(GreenOf(colour)),
                static_cast<int>(BlueOf(colour)));
}

int SystemMetric(int index) {
  // A linear search of the eleven entries; the first entry with a matching index wins, and the
  // style is asked afresh on each call.
  for (const SystemMetricEntry& entry : kMetrics)
    if (entry.index == index) return QApplication::style()->pixelMetric(entry.metric);
  return 0;
}

}  // namespace kolvane
