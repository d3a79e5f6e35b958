#pragma once
// How the thread that drives a run waits for its workers. The command line simply blocks; the
// window keeps handling its events while it waits, so that it never freezes.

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
