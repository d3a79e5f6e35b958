/*
 * FlatTabBar draws every tab itself and keeps the index of the tab under the pointer in hovered_.
 * event() updates it from hover events before QTabBar handles them, and paintEvent uses it. The
 * current tab is drawn as a sunken panel and the hovered tab, while enabled, as a raised one.
 */
#include "controls/flat_tab_bar.h"

#include <QEvent>
#include <QHoverEvent>
#include <QPainter>
#include <QStyle>
#include <qdrawutil.h>

namespace kolvane {

FlatTabBar::FlatTabBar(QWidget* parent) : QTabBar(parent) {
  // Without WA_Hover Qt sends no HoverEnter, HoverMove or HoverLeave, so hovered_ would never
  // change.
  setAttribute(Qt::WA_Hover);
  setDrawBase(false);
  setExpanding(false);
}

bool FlatTabBar::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::HoverMove:
    case QEvent::HoverEnter:
      // tabAt gives -1 between or beyond the tabs, and -1 matches no tab in paintEvent.
      hovered_ = tabAt(static_cast<QHoverEvent*>(event)->position().toPoint());
      update();
      break;
    case QEvent::HoverLeave:
      hovered_ = -1;
      update();
      break;
    default: break;
  }
  return QTabBar::event(event);
}

void FlatTabBar::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  for (int i = 0; i < count(); ++i) {
    const QRect place = tabRect(i);
    if (i == currentIndex()) {
      qDrawShadePanel(&painter, place, palette(), true, 1);
    } else if (i == hovered_ && isEnabled()) {
      qDrawShadePanel(&painter, place, palette(), false, 1);
    }
    style()->drawItemText(&painter, place, Qt::AlignCenter | Qt::TextShowMnemonic, palette(),
                          isEnabled() && isTabEnabled(i), tabText(i), QPalette::ButtonText);
  }
}

}  // namespace kolvane
