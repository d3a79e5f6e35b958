#pragma once
// The main window's view state, kept between runs in QSettings: the file list's view under "View"
// as the id of its view button, and the window's size under "WindowSize" (its size when not
// maximised) and "Maximised".

#include <QSize>

#include <optional>

namespace kolvane {

// The stored number, or nullopt when there is none or it is not a number.
std::optional<int> ReadViewSetting();
void WriteViewSetting(int viewButtonId);

struct WindowSizeSetting {
  QSize size;  // when not maximised
  bool maximised = false;

  bool operator==(const WindowSizeSetting&) const = default;
};

// The stored size, or nullopt when there is none or it is not a size.
std::optional<WindowSizeSetting> ReadWindowSizeSetting();
void WriteWindowSizeSetting(const WindowSizeSetting& setting);

}  // namespace kolvane
