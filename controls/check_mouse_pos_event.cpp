/*
 * Registers one custom event type lazily and posts events of that type to a receiver for later
 * handling.
 */
#include "controls/check_mouse_pos_event.h"

#include <QCoreApplication>

namespace kolvane {

QEvent::Type CheckMousePosEventType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

void PostCheckMousePos(QObject* receiver) {
  QCoreApplication::postEvent(receiver, new QEvent(CheckMousePosEventType()));
}

}  // namespace kolvane
