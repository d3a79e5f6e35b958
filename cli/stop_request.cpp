/*
 * Keeps the first SIGINT or SIGTERM in one lock-free atomic. The handler that InstallHandlers sets
 * writes it, and Requested and Signal read it.
 */
#include "cli/stop_request.h"

#include <atomic>
#include <csignal>

namespace kolvane {

namespace {

std::atomic<int> requestedBy{0};
static_assert(std::atomic<int>::is_always_lock_free, "read from a signal handler");

extern "C" void RecordStopSignal(int signal) {
  int none = 0;
  // Exchanging only from 0 keeps the first signal, so a second Ctrl-C changes nothing.
  requestedBy.compare_exchange_strong(none, signal);
}

}  // namespace

void StopRequest::InstallHandlers() {
  struct sigaction action {};
  action.sa_handler = RecordStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // reads and writes under way carry on
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool StopRequest::Requested() { return requestedBy.load() != 0; }

int StopRequest::Signal() { return requestedBy.load(); }

}  // namespace kolvane
