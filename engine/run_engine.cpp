#include "engine/run_engine.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <optional>

#include "engine/decode_estimate.h"
#include "engine/image_library.h"
#include "platform/file_system.h"
#include "platform/sanitizer.h"
#include "platform/thread_name.h"

namespace kolvane {

namespace {

// Converted files waiting for their turn to be written hold their bytes; beyond this no more files
// are queued ahead (the file reached is always queued).
constexpr std::size_t kHeldBytesLimit = std::size_t{64} << 20;
// Free heap memory kept for the next files: returning it costs page faults when it is used again
// (on 14 PNG drawings of 2 to 3 megapixels, 24 MB kept made 2.4 times the faults and twice the
// system time of 48 MB; the benchmark corpus peaks at 180 MB with 48 MB kept).
constexpr std::size_t kFreeHeapKept = std::size_t{48} << 20;

// Buffers up to this size come from the heap, where the next file reuses them, instead of fresh
// mappings whose every page faults in again (the allocator's own limit is lower and moves with use:
// a run of photos made twice the page faults and took a fifth longer).
constexpr int kLargestHeapBuffer = 32 << 20;  // the most the allocator accepts

// The allocator keeps the freed buffers of a file (several MB each) in its heaps for reuse, and
// would keep one heap per worker: the process would hold what each heap once held at its peak.
// One heap, with its free pages given back after each file, keeps memory to the budget.
void TuneHeapForRuns() {
  mallopt(M_ARENA_MAX, 1);
  mallopt(M_MMAP_THRESHOLD, kLargestHeapBuffer);
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(kFreeHeapKept));
}
void ReturnFreedMemory() {
  // A sanitizer's allocator serves every allocation then, and glibc's heap may never have been set
  // up: asking it for its figures reads an empty arena.
  if (kSanitizerAllocator) return;
  if (mallinfo2().fordblks > kFreeHeapKept) malloc_trim(0);
}

}  // namespace

struct RunEngine::Slot {
  enum class State { Queued, Running, Done, Dropped };
  std::size_t position = 0;
  RunJob job;
  std::optional<FileIdentity> input;   // nullopt when the file does not exist
  std::optional<FileIdentity> output;
  State state = State::Queued;
  // Set with Dropped: the worker that converts the file gives it up at its next step.
  std::atomic<bool> dropped = false;
  ConvertedJpeg result;
};

class RunEngine::Reached : public ReachedFile {
 public:
  Reached(RunEngine& engine, RunPolicy& policy, std::shared_ptr<Slot> slot)
      : engine_(engine), policy_(policy), slot_(std::move(slot)) {}

  // A setting changed while the file was shown, or while the window waits for the file, still
  // reaches the files the workers have not started.
  ConvertedJpeg TakeConverted() override {
    engine_.waiter_.WaitUntil([this] {
      engine_.RequeueIfOutdated(policy_, slot_->position + 1);
      std::lock_guard lock(engine_.mutex_);
      return slot_->state == Slot::State::Done;
    });
    std::lock_guard lock(engine_.mutex_);
    engine_.heldBytes_ -= slot_->result.bytes.size();
    ConvertedJpeg taken = std::move(slot_->result);
    slot_->result = {};
    return taken;
  }

  // Off the driving thread: replacing a file syncs the new one first, which takes a while on a slow
  // disk, and the window keeps handling its events meanwhile.
  WriteResult Write(const std::string& bytes) override {
    WriteResult written;
    engine_.WhileWaiting([&] { written = engine_.options_.writer(slot_->job.output, bytes); });
    // Through a link the file may be in another folder, on another disk.
    if (written.ok) engine_.written_.Written(written.file.empty() ? slot_->job.output : written.file.string());
    return written;
  }

 private:
  RunEngine& engine_;
  RunPolicy& policy_;
  std::shared_ptr<Slot> slot_;
};

RunEngine::RunEngine(RunOptions options, RunWaiter& waiter)
    : options_(std::move(options)), waiter_(waiter), budget_(options_.memoryBudget) {
  options_.workers = std::max(1u, options_.workers);
  options_.queuedAheadPerWorker = std::max<std::size_t>(1, options_.queuedAheadPerWorker);
  if (!options_.writer) {
    options_.writer = [](const std::string& path, const std::string& bytes) {
      return WriteFileAtomically(path, bytes, Durability::SyncReplacedOnly);
    };
  }
}

RunEngine::~RunEngine() { StopWorkers(); }

RunOutcome RunEngine::Drive(RunPolicy& policy) {
  const std::size_t count = policy.FileCount();
  const unsigned libraryThreads = ImageLibraryThreads();
  // The library's own threads would compete with the workers for the same processors.
  if (options_.workers > 1) SetImageLibraryThreads(1);
  TuneHeapForRuns();
  stopping_ = false;
  for (unsigned i = 0; i < options_.workers; ++i) workers_.emplace_back([this] { Work(); });

  RunOutcome outcome;
  for (std::size_t i = 0; i < count; ++i) {
    if (options_.stopRequested && options_.stopRequested()) break;
    RequeueIfOutdated(policy, i);
    QueueAhead(policy, i);
    std::shared_ptr<Slot> slot;
    {
      std::lock_guard lock(mutex_);
      if (const auto found = slots_.find(i); found != slots_.end()) slot = found->second;
    }
    bool goOn = true;
    if (slot) {
      Reached reached(*this, policy, slot);
      goOn = policy.Reach(i, &reached);
    } else {
      goOn = policy.Reach(i, nullptr);
    }
    Settle(i);
    ++outcome.reached;
    if (!goOn) break;
  }
  StopWorkers();
  if (options_.workers > 1) SetImageLibraryThreads(libraryThreads);
  outcome.syncError = SyncWritten();
  return outcome;
}

void RunEngine::QueueAhead(RunPolicy& policy, std::size_t reaching) {
  const std::size_t count = policy.FileCount();
  const std::size_t ahead = options_.queuedAheadPerWorker * options_.workers;
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      const bool needed = queued_ <= reaching;
      const bool room = queued_ < reaching + 1 + ahead && heldBytes_ < kHeldBytesLimit;
      if (queued_ >= count || !(needed || room)) return;
    }
    const std::size_t position = queued_;
    std::shared_ptr<Slot> slot = MakeSlot(policy, position);
    {
      std::lock_guard lock(mutex_);
      if (slot) slots_.emplace(position, std::move(slot));
      ++queued_;
    }
    changed_.notify_all();
  }
}

// Null when the policy gives nothing to convert for the file.
std::shared_ptr<RunEngine::Slot> RunEngine::MakeSlot(RunPolicy& policy, std::size_t position) {
  std::optional<RunJob> job = policy.Queue(position);
  if (!job) return nullptr;
  auto slot = std::make_shared<Slot>();
  slot->position = position;
  slot->input = IdentifyFile(job->input);
  slot->output = IdentifyFile(job->output);
  slot->job = std::move(*job);
  return slot;
}

// The files from `from` on that no worker has started are taken off the queue while they are asked
// for again, so that none is started with the settings it was queued with. The file reached keeps
// its job: it has been shown with its output name.
void RunEngine::RequeueIfOutdated(RunPolicy& policy, std::size_t from) {
  if (!policy.QueuedJobsOutdated()) return;
  std::vector<std::size_t> positions;
  {
    std::lock_guard lock(mutex_);
    for (auto it = slots_.lower_bound(from); it != slots_.end();) {
      if (it->second->state == Slot::State::Queued) {
        positions.push_back(it->first);
        it = slots_.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (const std::size_t position : positions) {
    std::shared_ptr<Slot> slot = MakeSlot(policy, position);
    if (!slot) continue;
    std::lock_guard lock(mutex_);
    slots_.emplace(position, std::move(slot));
  }
  changed_.notify_all();
}

// The first queued file, unless an earlier file still to be written writes its input (an existing
// file, by any path or link): it has to read what that file leaves behind, as it would one file
// after the other.
std::shared_ptr<RunEngine::Slot> RunEngine::NextStartable() {
  for (auto& [position, slot] : slots_) {
    if (slot->state != Slot::State::Queued) continue;
    for (const auto& [earlier, other] : slots_) {
      if (earlier >= position) break;
      if (other->output && other->output == slot->input) return nullptr;
    }
    return slot;
  }
  return nullptr;
}

void RunEngine::Work() {
  NameThisThread("kolvane-worker");
  for (;;) {
    std::shared_ptr<Slot> slot;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return stopping_ || (slot = NextStartable()) != nullptr; });
      if (stopping_) return;
      slot->state = Slot::State::Running;
      ++running_;
    }
    ConvertedJpeg result;
    {
      const ConversionSettings& settings = *slot->job.settings;
      const BudgetShare share(budget_, EstimateConversionBytes(slot->job.input, settings.Resize,
                                                               OrientationChosen(settings.Upright)));
      bool dropped;
      {
        std::lock_guard lock(mutex_);
        dropped = slot->state == Slot::State::Dropped;
      }
      if (!dropped && !(options_.stopRequested && options_.stopRequested())) {
        // A file no longer wanted (skipped when reached, or the run ended) is not converted to the end.
        std::optional<ConvertedJpeg> converted = ConvertToJpegUnlessAbandoned(
            slot->job.input, *slot->job.settings, slot->job.jpeg, [&slot] { return slot->dropped.load(); });
        if (converted) result = std::move(*converted);
      }
    }
    ReturnFreedMemory();
    {
      std::lock_guard lock(mutex_);
      --running_;
      if (slot->state != Slot::State::Dropped) {
        heldBytes_ += result.bytes.size();
        slot->result = std::move(result);
        slot->state = Slot::State::Done;
      }
    }
    changed_.notify_all();
    waiter_.Wake();
  }
}

void RunEngine::Settle(std::size_t position) {
  {
    std::lock_guard lock(mutex_);
    const auto found = slots_.find(position);
    if (found == slots_.end()) return;
    Slot& slot = *found->second;
    if (slot.state == Slot::State::Done) heldBytes_ -= slot.result.bytes.size();
    slot.state = Slot::State::Dropped;
    slot.dropped = true;
    slot.result = {};
    slots_.erase(found);
  }
  changed_.notify_all();
}

void RunEngine::StopWorkers() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    for (auto& [position, slot] : slots_) {
      slot->state = Slot::State::Dropped;
      slot->dropped = true;
    }
    slots_.clear();
    heldBytes_ = 0;
  }
  changed_.notify_all();
  // A file under way runs to its end; the window keeps handling its events meanwhile.
  waiter_.WaitUntil([this] {
    std::lock_guard lock(mutex_);
    return running_ == 0;
  });
  workers_.clear();  // joins
}

std::string RunEngine::SyncWritten() {
  std::string error;
  WhileWaiting([&] { error = written_.SyncAll(); });
  return error;
}

void RunEngine::WhileWaiting(const std::function<void()>& work) {
  std::atomic<bool> done = false;
  std::jthread worker([&] {
    NameThisThread("kolvane-writer");
    work();
    done = true;
    waiter_.Wake();
  });
  waiter_.WaitUntil([&] { return done.load(); });
}

}  // namespace kolvane
