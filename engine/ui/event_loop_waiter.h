#pragma once
// Waits for a run's workers on the window's thread while its events go on being handled, so the
// window is drawn and answers (Cancel, a settings change) during a run.

#include "engine/run/run_waiter.h"

namespace kolvane {

class EventLoopWaiter : public RunWaiter {
 public:
  void WaitUntil(const std::function<bool()>& ready) override;
  // Posts an empty event to the window's thread, which ends its wait for events.
  void Wake() override;
};

}  // namespace kolvane
