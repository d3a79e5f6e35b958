#pragma once
// Bounds the memory that the files under way hold together. Big pictures (a 15-megapixel PNG
// decodes to about 120 MB) would otherwise pile up, one per worker.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace kolvane {

class MemoryBudget {
 public:
  explicit MemoryBudget(std::size_t limitBytes) : limit_(limitBytes) {}

  // Blocks until `bytes` fit beside what is held, served in the order asked so that a big request
  // is not passed over for ever. A request above the whole limit waits until nothing is held.
  void Acquire(std::size_t bytes);
  void Release(std::size_t bytes);

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t limit_;
  std::size_t held_ = 0;
  std::uint64_t nextTicket_ = 0;
  std::uint64_t serving_ = 0;
};

// Holds a share of a budget for one scope.
class BudgetShare {
 public:
  BudgetShare(MemoryBudget& budget, std::size_t bytes) : budget_(budget), bytes_(bytes) { budget_.Acquire(bytes_); }
  ~BudgetShare() { budget_.Release(bytes_); }
  BudgetShare(const BudgetShare&) = delete;
  BudgetShare& operator=(const BudgetShare&) = delete;

 private:
  MemoryBudget& budget_;
  std::size_t bytes_;
};

}  // namespace kolvane
