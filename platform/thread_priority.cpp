#include "platform/thread_priority.h"

#include <sys/resource.h>
#include <unistd.h>

namespace kolvane {

namespace {
// On Linux a nice value set for one thread's id holds for that thread alone.
constexpr int kBackgroundNice = 10;
}  // namespace

void MakeThisThreadBackgroundWork() {
  static_cast<void>(::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kBackgroundNice));
}

}  // namespace kolvane
