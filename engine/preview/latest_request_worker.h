#pragma once
// A thread of its own for work where only the newest request matters: the preview of the focused
// file, the byte size of its JPEG.
//
// Requests are not queued: a new one replaces the one waiting (or is merged into it), and the one
// under way learns that it was overtaken from Overtaken(its generation), to stop at its next check.
// The answer of an overtaken request is never handed over, even when its work ran to its end.
// Generations grow with every request and every cancel.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "platform/thread_name.h"
#include "platform/thread_priority.h"

namespace kolvane {

enum class WorkerPriority {
  Normal,
  Background,  // nobody waits for this work: it gives way to the threads somebody waits on
};

template <class Request, class Answer>
class LatestRequestWorker {
 public:
  // Does a request's work on the worker's thread; nullopt when it was abandoned.
  using Work = std::function<std::optional<Answer>(const Request&, std::uint64_t generation)>;
  // Called on the worker's thread with the answer of each request that was not overtaken.
  using Deliver = std::function<void(const Answer&)>;

  // `threadName` names the thread for the system's tools (a literal: it is read on the thread).
  LatestRequestWorker(const char* threadName, WorkerPriority priority, Work work, Deliver deliver)
      : work_(std::move(work)), deliver_(std::move(deliver)), thread_([this, threadName, priority] {
          NameThisThread(threadName);
          if (priority == WorkerPriority::Background) MakeThisThreadBackgroundWork();
          Run();
        }) {}

  // Overtakes the work under way, drops the waiting request and waits for the thread: nothing is
  // handed over once this returns.
  ~LatestRequestWorker() {
    {
      const std::lock_guard lock(mutex_);
      closing_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  LatestRequestWorker(const LatestRequestWorker&) = delete;
  LatestRequestWorker& operator=(const LatestRequestWorker&) = delete;

  // Makes `request` the waiting one, in place of any other. Returns its generation.
  std::uint64_t Post(Request request) {
    return Post(std::move(request), [](Request& waiting, Request&& newer) { waiting = std::move(newer); });
  }
  // Folds `request` into the waiting one with merge(waiting, std::move(request)), or makes it the
  // waiting one when none waits. Returns the generation of the waiting request, now the newest.
  template <class Merge>
  std::uint64_t Post(Request request, Merge merge) {
    const std::lock_guard lock(mutex_);
    if (waiting_) {
      merge(waiting_->request, std::move(request));
    } else {
      waiting_.emplace(Pending{0, std::move(request)});
    }
    waiting_->generation = ++newest_;
    wake_.notify_all();
    return waiting_->generation;
  }
  // Changes the waiting request, if one waits, with amend(waiting), keeping its generation.
  template <class Amend>
  void AmendWaiting(Amend amend) {
    const std::lock_guard lock(mutex_);
    if (waiting_) amend(waiting_->request);
  }
  // Drops the waiting request and overtakes the one under way.
  void Cancel() {
    {
      const std::lock_guard lock(mutex_);
      ++newest_;
      waiting_.reset();
    }
    idle_.notify_all();
  }

  // Whether the request of `generation` was overtaken, or the worker is closing. Cheap, and safe
  // from any thread: the work under way asks it to stop early.
  bool Overtaken(std::uint64_t generation) const { return closing_ || newest_ != generation; }
  bool Closing() const { return closing_; }
  // The generation of the newest request (or cancel): only its answer is handed over.
  std::uint64_t Newest() const { return newest_; }
  // Waits until no request waits or is under way (tests and benchmarks).
  void WaitUntilIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !waiting_ && !busy_; });
  }

 private:
  struct Pending {
    std::uint64_t generation = 0;
    Request request;
  };

  void Run() {
    for (;;) {
      std::optional<Pending> taken;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return closing_ || waiting_.has_value(); });
        if (closing_) return;
        taken = std::exchange(waiting_, std::nullopt);
        busy_ = true;
      }
      Handle(*taken);
      {
        const std::lock_guard lock(mutex_);
        busy_ = false;
      }
      idle_.notify_all();
    }
  }

  void Handle(const Pending& taken) {
    const std::optional<Answer> answer = work_(taken.request, taken.generation);
    // The work may have run past its last check: a newer request says what holds now.
    if (answer && !Overtaken(taken.generation)) deliver_(*answer);
  }

  Work work_;
  Deliver deliver_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::optional<Pending> waiting_;
  bool busy_ = false;
  std::atomic<std::uint64_t> newest_ = 0;
  std::atomic<bool> closing_ = false;
  std::thread thread_;  // last: started once everything above exists
};

}  // namespace kolvane
