#include "controls/window_helpers.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace kolvane {

namespace {

QRect WorkArea(const QWidget* window) {
  const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

bool IsUsableReference(const QWidget* reference) {
  return reference && !reference->frameGeometry().isNull();
}

// Moves one coordinate inside [low, high]: a window sticking out on the low side goes to the low
// edge, one sticking out on the high side ends at the high edge (even if that is past the low one).
int KeepInside(int position, int size, int low, int high) {
  if (position < low) return low;
  if (position + size > high) return high - size;
  return position;
}

}  // namespace

bool CentreWindow(QWidget* window, const QWidget* reference) {
  const QRect work = WorkArea(window);
  const QRect ref = IsUsableReference(reference) ? reference->frameGeometry() : work;
  const QSize size = window->frameGeometry().size();
  int x = ref.left() + (ref.width() - size.width()) / 2;
  int y = ref.top() + (ref.height() - size.height()) / 2;
  if (!work.isNull()) {
    x = KeepInside(x, size.width(), work.left(), work.right() + 1);
    y = KeepInside(y, size.height(), work.top(), work.bottom() + 1);
  }
  if (QPoint(x, y) == window->frameGeometry().topLeft()) return false;
  window->move(x, y);
  return true;
}

void CentreOnFirstShow(QWidget* window, const QWidget* reference) {
  CentreWindow(window, reference);
  const bool overScreen = reference == nullptr;
  QTimer::singleShot(0, window, [window, overScreen, ref = QPointer<const QWidget>(reference)] {
    if (!window->isVisible() || (!overScreen && !ref)) return;
    CentreWindow(window, ref.data());
  });
}

}  // namespace kolvane
