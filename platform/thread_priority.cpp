#include "platform/thread_priority.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace kolvane {

namespace {
// Steps of niceness below the thread's present priority; on Linux a nice value set for one thread's
// id holds for that thread alone.
constexpr int kBackgroundNiceSteps = 10;
constexpr int kLowestPriorityNice = 19;
}  // namespace

void MakeThisThreadBackgroundWork() {
  const auto thread = static_cast<id_t>(::gettid());
  errno = 0;
  const int nice = ::getpriority(PRIO_PROCESS, thread);  // -1 is a valid answer: errno tells
  if (errno != 0) return;
  static_cast<void>(::setpriority(PRIO_PROCESS, thread, std::min(nice + kBackgroundNiceSteps, kLowestPriorityNice)));
}

}  // namespace kolvane
