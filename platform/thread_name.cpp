#include "platform/thread_name.h"

#include <pthread.h>

#include <string>

namespace kolvane {

namespace {
constexpr std::size_t kLongestThreadName = 15;  // the kernel's 16 bytes, with the terminating NUL
}  // namespace

void NameThisThread(const char* name) {
  const std::string kept = std::string(name).substr(0, kLongestThreadName);
  static_cast<void>(::pthread_setname_np(::pthread_self(), kept.c_str()));  // a name is only a help
}

}  // namespace kolvane
