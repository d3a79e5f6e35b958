/*
 * Blocks the window's thread inside Qt's event loop until a condition holds, and lets another
 * thread end a blocked wait by posting an empty queued call.
 */
#include "engine/ui/event_loop_waiter.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>

namespace kolvane {

// The condition is checked before each wait, so one already true returns without handling any
// event; otherwise each batch of events is followed by a fresh check.
void EventLoopWaiter::WaitUntil(const std::function<bool()>& ready) {
  while (!ready()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void EventLoopWaiter::Wake() {
  QMetaObject::invokeMethod(QCoreApplication::instance(), [] {}, Qt::QueuedConnection);
}

}  // namespace kolvane
