#pragma once
// How the thread that drives a run waits for its workers. Both front ends block that thread (the
// window drives its runs on a thread of its own, see BackgroundRun); a wake also makes the run
// look again at what may have changed meanwhile, such as the window's settings.

#include <functional>

namespace kolvane {

class RunWaiter {
 public:
  virtual ~RunWaiter() = default;
  // Returns once `ready()` is true. Called on the driving thread only.
  virtual void WaitUntil(const std::function<bool()>& ready) = 0;
  // Called on any thread after something `ready` looks at has changed.
  virtual void Wake() = 0;
};

}  // namespace kolvane
