/*
 * Acquire queues callers by ticket under one mutex; Release gives bytes back and wakes the queue.
 */
#include "engine/run/memory_budget.h"

namespace kolvane {

void MemoryBudget::Acquire(std::size_t bytes) {
  std::unique_lock lock(mutex_);
  const std::uint64_t ticket = nextTicket_++;
  changed_.wait(lock, [&] { return serving_ == ticket && (held_ == 0 || held_ + bytes <= limit_); });
  held_ += bytes;
  ++serving_;
  // Wakes the next ticket, which may already fit.
  changed_.notify_all();
}

void MemoryBudget::Release(std::size_t bytes) {
  {
    std::lock_guard lock(mutex_);
    held_ -= bytes;
  }
  changed_.notify_all();
}

}  // namespace kolvane
