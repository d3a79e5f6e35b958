/*
 * Moves or stretches a window's controls as the window is resized, starting from their places at
 * the template size. AnchorsOf turns a template line's style words into per-axis anchors, and
 * AnchoredPlace shifts or widens a rectangle by how much the window exceeds the template.
 * AnchoredLayout stores each control's template place and replays AnchoredPlace for every entry on
 * each resize of the window.
 */
#include "platform/ui/anchored_layout.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>

namespace kolvane {

namespace {

Follow FollowOf(const ControlTemplate& control, const char* stretchWord, const char* moveWord) {
  if (control.Has(stretchWord)) return Follow::Stretches;
  if (control.Has(moveWord)) return Follow::Moves;
  return Follow::Stays;
}

// One axis of a place: its start and length, given the extra length of the window.
void Follow1D(Follow follow, int extra, int& start, int& length) {
  // For example, a control at x = 300 with width 80, in a window 200 pixels wider than the
  // template, moves to x = 500; if it stretches instead, its width becomes 280.
  if (follow == Follow::Moves) start += extra;
  if (follow == Follow::Stretches) length += extra;
}

}  // namespace

Anchors AnchorsOf(const ControlTemplate& control) {
  return {FollowOf(control, "stretchwide", "moveright"), FollowOf(control, "stretchtall", "movedown")};
}

QRect AnchoredPlace(const QRect& place, Anchors anchors, QSize extra) {
  int x = place.x(), y = place.y(), width = place.width(), height = place.height();
  Follow1D(anchors.across, extra.width(), x, width);
  Follow1D(anchors.down, extra.height(), y, height);
  return QRect(x, y, width, height);
}

AnchoredLayout::AnchoredLayout(QWidget* window, QSize templateSize)
    : QObject(window), window_(window), templateSize_(templateSize) {
  window->installEventFilter(this);
}

void AnchoredLayout::Add(QWidget* control, Anchors anchors) {
  // The geometry at the time of adding is taken as the template place, so the control must not
  // have been moved yet; placing it at once covers a window that is already larger.
  entries_.push_back({control, control->geometry(), anchors});
  Place(entries_.back());
}

void AnchoredLayout::AddInPlaceOf(QWidget* control, const QWidget* model) {
  const auto found =
      std::find_if(entries_.begin(), entries_.end(), [model](const Entry& e) { return e.control == model; });
  // A model that is not in this layout leaves the control unmanaged.
  if (found == entries_.end()) return;
  entries_.push_back({control, found->place, found->anchors});
  Place(entries_.back());
}

// The window never gets smaller than the template; should it, the controls keep their template places.
QSize AnchoredLayout::Extra() const { return (window_->size() - templateSize_).expandedTo(QSize(0, 0)); }

void AnchoredLayout::Place(const Entry& entry) const {
  // The QPointer becomes null once the control is destroyed; its entry stays in the list but is
  // skipped.
  if (entry.control) entry.control->setGeometry(AnchoredPlace(entry.place, entry.anchors, Extra()));
}

bool AnchoredLayout::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && event->type() == QEvent::Resize) {
    for (const Entry& entry : entries_) Place(entry);
  }
  // Returning false lets the window handle its own resize event as usual.
  return false;
}

}  // namespace kolvane
