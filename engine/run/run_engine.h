#pragma once
// The one run engine of the window and the command line. Workers convert the queued files ahead
// (decoded reduced where the format allows, within a memory budget shared by all of them), while
// the driving thread reaches the files one after the other in run order, lets the front end's
// policy decide, and writes. So a file is never written ahead of the decision on it, the outcome
// is that of converting the files one after the other, and every number of workers writes the
// same bytes.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/run/memory_budget.h"
#include "engine/run/run_policy.h"
#include "engine/run/run_waiter.h"
#include "platform/output_sync.h"

namespace kolvane {

// Memory the files under way may take together, whatever the number of workers. A file that
// needs more than the whole budget (a 20-megapixel PNG needs about 170 MB) runs alone.
inline constexpr std::size_t kRunMemoryBudget = std::size_t{160} << 20;

struct RunOptions {
  // More than one holds the image library to one thread while the run lasts (see ImageLibraryThreadsHeld).
  unsigned workers = 1;
  // How many files may be queued (and so converted) ahead of the one reached, for each worker.
  // Converted files are small beside the pictures they come from: well ahead, so that one slow file
  // does not leave the other workers idle.
  std::size_t queuedAheadPerWorker = 8;
  std::size_t memoryBudget = kRunMemoryBudget;
  // Polled before each file is reached and before a worker starts a file; once true, the run ends.
  std::function<bool()> stopRequested;
  OutputWriter writer;  // empty: WriteFileAtomically
};

struct RunOutcome {
  std::size_t reached = 0;  // files handed to RunPolicy::Reach
  std::string syncError;    // empty when what was written reached the disk
};

class RunEngine {
 public:
  RunEngine(RunOptions options, RunWaiter& waiter);
  ~RunEngine();
  RunEngine(const RunEngine&) = delete;
  RunEngine& operator=(const RunEngine&) = delete;

  // Runs the policy's files to the end, or until Reach ends the run or a stop is requested. What
  // was written is synced once, before this returns.
  RunOutcome Drive(RunPolicy& policy);

 private:
  struct Slot;
  class Reached;

  void QueueAhead(RunPolicy& policy, std::size_t reaching);
  void RequeueIfOutdated(RunPolicy& policy, std::size_t from);
  std::shared_ptr<Slot> MakeSlot(RunPolicy& policy, std::size_t position);
  void Work();
  std::shared_ptr<Slot> NextStartable();  // with mutex_ held
  void Settle(std::size_t position);
  void StopWorkers();
  std::string SyncWritten();
  // Runs `work` on a thread of its own while the waiter waits (the window handles its events).
  void WhileWaiting(const std::function<void()>& work);

  RunOptions options_;
  RunWaiter& waiter_;
  MemoryBudget budget_;
  OutputSync written_;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::size_t, std::shared_ptr<Slot>> slots_;  // queued and not yet settled, by position
  std::size_t queued_ = 0;                              // files asked of RunPolicy::Queue
  std::size_t heldBytes_ = 0;                           // converted bytes waiting to be written
  std::size_t running_ = 0;
  bool stopping_ = false;
  std::vector<std::jthread> workers_;
};

}  // namespace kolvane
