#include "engine/run/blocking_run_waiter.h"

namespace kolvane {

void BlockingRunWaiter::WaitUntil(const std::function<bool()>& ready) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, ready);
}

void BlockingRunWaiter::Wake() {
  // Taking the lock orders this wake after a check of `ready` that is about to wait.
  { std::lock_guard lock(mutex_); }
  changed_.notify_all();
}

}  // namespace kolvane
