#pragma once
// Waits by blocking the driving thread: for runs without a window.

#include <condition_variable>
#include <mutex>

#include "engine/run/run_waiter.h"

namespace kolvane {

class BlockingRunWaiter : public RunWaiter {
 public:
  void WaitUntil(const std::function<bool()>& ready) override;
  void Wake() override;

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
};

}  // namespace kolvane
