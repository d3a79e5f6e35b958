#pragma once
// The text a button's tooltip shows: a stored text may carry a longer description before its last
// line break; only the part after it is shown, cut to what the tooltip's request buffer holds.

#include <QString>

namespace kolvane {

inline constexpr int kTooltipTextCapacity = 1026;  // characters a button keeps of a tooltip text
inline constexpr int kShownTooltipCapacity = 79;   // characters a tooltip shows

// The stored form of a tooltip text: its first kTooltipTextCapacity characters.
QString StoredTooltipText(const QString& text);

// The part after the last "\n" (the whole text without one), at most kShownTooltipCapacity long.
QString ShownTooltipText(const QString& storedText);

}  // namespace kolvane
