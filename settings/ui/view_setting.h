#pragma once
// The file list's view, kept between runs in QSettings under "View" as the id of its view button.

#include <optional>

namespace kolvane {

// The stored number, or nullopt when there is none or it is not a number.
std::optional<int> ReadViewSetting();
void WriteViewSetting(int viewButtonId);

}  // namespace kolvane
