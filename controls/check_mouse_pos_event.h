#pragma once
// "WM_CHECK_MOUSE_POS": an event a control posts to itself after a click or an enable change, so
// that it looks at the pointer again once the click's own handling is over. One event type for the
// whole program, shared by the image buttons and the link labels.

#include <QEvent>

class QObject;

namespace kolvane {

// Registered with Qt on first use; the same value for the rest of the run.
QEvent::Type CheckMousePosEventType();

// Posts the event to `receiver` (queued; handled by its event()).
void PostCheckMousePos(QObject* receiver);

}  // namespace kolvane
