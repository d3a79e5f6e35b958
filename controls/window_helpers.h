#pragma once

class QWidget;

namespace kolvane {

// Centres `window` over `reference` (over the screen's work area when there is none), then moves it
// into the work area: a window sticking out to the left or top goes to that edge, one sticking out
// to the right or bottom ends at that edge. The size is not changed. Returns whether it moved.
bool CentreWindow(QWidget* window, const QWidget* reference = nullptr);

// For a window's first show event: centres it now, and again once the events of the show have been
// handled, by when the window has its final size and frame and the window manager has placed it
// where it likes (some place a dialog by its own rules, whatever position the program gave).
void CentreOnFirstShow(QWidget* window, const QWidget* reference = nullptr);

}  // namespace kolvane
