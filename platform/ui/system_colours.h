#pragma once
// The desktop's colours and sizes under the indexes the controls are written against: each system
// colour index is a role of the application's QPalette, each system metric a QStyle pixel metric.
// Read at the moment of use, so a palette or style change is seen at once.

#include <QColor>
#include <QPalette>
#include <QStyle>

#include <span>

#include "platform/colour_ref.h"

namespace kolvane {

// System colour indexes (the platform's COLOR_* numbers).
enum SystemColourIndex {
  ColourScrollBar = 0,             // COLOR_SCROLLBAR
  ColourDesktop = 1,               // COLOR_DESKTOP
  ColourActiveCaption = 2,         // COLOR_ACTIVECAPTION
  ColourInactiveCaption = 3,       // COLOR_INACTIVECAPTION
  ColourMenu = 4,                  // COLOR_MENU
  ColourWindow = 5,                // COLOR_WINDOW
  ColourWindowFrame = 6,           // COLOR_WINDOWFRAME
  ColourMenuText = 7,              // COLOR_MENUTEXT
  ColourWindowText = 8,            // COLOR_WINDOWTEXT
  ColourCaptionText = 9,           // COLOR_CAPTIONTEXT
  ColourActiveBorder = 10,         // COLOR_ACTIVEBORDER
  ColourInactiveBorder = 11,       // COLOR_INACTIVEBORDER
  ColourAppWorkspace = 12,         // COLOR_APPWORKSPACE
  ColourHighlight = 13,            // COLOR_HIGHLIGHT
  ColourHighlightText = 14,        // COLOR_HIGHLIGHTTEXT
  ColourButtonFace = 15,           // COLOR_BTNFACE (COLOR_3DFACE)
  ColourButtonShadow = 16,         // COLOR_BTNSHADOW (COLOR_3DSHADOW)
  ColourGrayText = 17,             // COLOR_GRAYTEXT
  ColourButtonText = 18,           // COLOR_BTNTEXT
  ColourInactiveCaptionText = 19,  // COLOR_INACTIVECAPTIONTEXT
  ColourButtonHighlight = 20,      // COLOR_BTNHIGHLIGHT (COLOR_3DHIGHLIGHT)
  Colour3DDarkShadow = 21,         // COLOR_3DDKSHADOW
  Colour3DLight = 22,              // COLOR_3DLIGHT
  ColourInfoText = 23,             // COLOR_INFOTEXT
  ColourInfoBackground = 24,       // COLOR_INFOBK
};
inline constexpr int kSystemColourCount = 25;

struct SystemColourEntry {
  int index;
  const char* name;  // the name a colour chooser lists, e.g. "Button Face", untranslated
  QPalette::ColorGroup group;
  QPalette::ColorRole role;
};

// Every system colour, indexes 0 to 24 in order.
std::span<const SystemColourEntry> SystemColourTable();

// The entry's name in the user's language.
QString SystemColourName(const SystemColourEntry& entry);

// The current colour of a system colour index from the application's palette; black for an index
// outside the table (as the platform answers).
QColor SystemColour(int index);
// The same, packed as ColorRef for the pixel routines.
ColorRef SystemColourRef(int index);

ColorRef ToColorRef(const QColor& colour);
QColor FromColorRef(ColorRef colour);

// System metric indexes (the platform's SM_* numbers) the controls use.
enum SystemMetricIndex {
  MetricVScrollWidth = 2,      // SM_CXVSCROLL: width of a vertical scroll bar
  MetricBorderWidth = 5,       // SM_CXBORDER: width of a window border
  MetricHThumbWidth = 10,      // SM_CXHTHUMB: width of a horizontal scroll bar's thumb
  MetricIconWidth = 11,        // SM_CXICON
  MetricIconHeight = 12,       // SM_CYICON
  MetricSizeFrameWidth = 32,   // SM_CXSIZEFRAME: sizing frame, used for the splitter bar
  MetricSizeFrameHeight = 33,  // SM_CYSIZEFRAME
  MetricEdgeWidth = 45,        // SM_CXEDGE: a 3-D edge
  MetricEdgeHeight = 46,       // SM_CYEDGE
  MetricSmallIconWidth = 49,   // SM_CXSMICON
  MetricSmallIconHeight = 50,  // SM_CYSMICON
};

struct SystemMetricEntry {
  int index;
  QStyle::PixelMetric metric;
};

std::span<const SystemMetricEntry> SystemMetricTable();

// The application style's value of the metric, in pixels; 0 for an index outside the table.
int SystemMetric(int index);

}  // namespace kolvane
