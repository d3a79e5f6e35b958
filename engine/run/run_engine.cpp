#include "engine/run/run_engine.h"

#include <algorithm>
#include <atomic>
#include <optional>

#include "engine/decode/image_library.h"
#include "engine/run/decode_estimate.h"
#include "platform/file_system.h"
#include "platform/heap_tuning.h"
#include "platform/thread_name.h"

namespace kolvane {

namespace {

// Converted files waiting for their turn to be written hold their bytes; beyond this no more files
// are queued ahead (the file reached is always queued).
constexpr std::size_t kHeldBytesLimit = std::size_t{64} << 20;

// A run of several workers keeps the image library to one thread for its length: the library's own
// threads would compete with the workers for the same processors. A run of one worker leaves the
// library the threads it has.
std::optional<ImageLibraryThreadsHeld> LibraryThreadsForRun(unsigned workers) {
  if (workers <= 1) return std::nullopt;
  return std::make_optional<ImageLibraryThreadsHeld>(1);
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
  const auto libraryThreads = LibraryThreadsForRun(options_.workers);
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
    ReturnFreedHeapMemory();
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
