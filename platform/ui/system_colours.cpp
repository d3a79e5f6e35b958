#include "platform/ui/system_colours.h"

#include <QApplication>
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
    {ColourScrollBar, "Scroll Bars", G::Active, R::Midlight},
    {ColourDesktop, "Desktop", G::Active, R::Dark},
    {ColourActiveCaption, "Active Title Bar", G::Active, R::Highlight},
    {ColourInactiveCaption, "Inactive Title Bar", G::Inactive, R::Mid},
    {ColourMenu, "Menu Bar", G::Active, R::Window},
    {ColourWindow, "Window Background", G::Active, R::Base},
    {ColourWindowFrame, "Window Frame", G::Active, R::Shadow},
    {ColourMenuText, "Menu Text", G::Active, R::WindowText},
    {ColourWindowText, "Window Text", G::Active, R::Text},
    {ColourCaptionText, "Active Title Bar Text", G::Active, R::HighlightedText},
    {ColourActiveBorder, "Active Border", G::Active, R::Button},
    {ColourInactiveBorder, "Inactive Border", G::Inactive, R::Button},
    {ColourAppWorkspace, "Application Workspace", G::Active, R::Mid},
    {ColourHighlight, "Highlight", G::Active, R::Highlight},
    {ColourHighlightText, "Highlight Text", G::Active, R::HighlightedText},
    {ColourButtonFace, "Button Face", G::Active, R::Button},
    {ColourButtonShadow, "Button Shadow", G::Active, R::Dark},
    {ColourGrayText, "Disabled Text", G::Disabled, R::Text},
    {ColourButtonText, "Button Text", G::Active, R::ButtonText},
    {ColourInactiveCaptionText, "Inactive Title Bar Text", G::Disabled, R::WindowText},
    {ColourButtonHighlight, "Button Highlight", G::Active, R::Light},
    {Colour3DDarkShadow, "Button Dark Shadow", G::Active, R::Shadow},
    {Colour3DLight, "Button Light Shadow", G::Active, R::Midlight},
    {ColourInfoText, "ToolTip Text", G::Active, R::ToolTipText},
    {ColourInfoBackground, "ToolTip", G::Active, R::ToolTipBase},
}};

using M = QStyle::PixelMetric;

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

std::span<const SystemColourEntry> SystemColourTable() { return kColours; }

std::span<const SystemMetricEntry> SystemMetricTable() { return kMetrics; }

QColor SystemColour(int index) {
  if (index < 0 || index >= kSystemColourCount) return QColor(Qt::black);
  const SystemColourEntry& entry = kColours[static_cast<std::size_t>(index)];
  return QGuiApplication::palette().color(entry.group, entry.role);
}

ColorRef SystemColourRef(int index) { return ToColorRef(SystemColour(index)); }

ColorRef ToColorRef(const QColor& colour) {
  const QColor rgb = colour.toRgb();
  return MakeColorRef(static_cast<unsigned>(rgb.red()), static_cast<unsigned>(rgb.green()),
                      static_cast<unsigned>(rgb.blue()));
}

QColor FromColorRef(ColorRef colour) {
  return QColor(static_cast<int>(RedOf(colour)), static_cast<int>(GreenOf(colour)),
                static_cast<int>(BlueOf(colour)));
}

int SystemMetric(int index) {
  for (const SystemMetricEntry& entry : kMetrics)
    if (entry.index == index) return QApplication::style()->pixelMetric(entry.metric);
  return 0;
}

}  // namespace kolvane
