#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/preview/latest_request_worker.h"

namespace kolvane {
namespace {

using Answered = std::pair<int, std::uint64_t>;  // a request and its generation
using Worker = LatestRequestWorker<int, Answered>;

// A worker whose requests are numbers. Its work records each number taken and answers with it;
// the number given to Occupy waits inside the work until Release, or until the worker closes, so
// that requests posted meanwhile wait too.
class LatestRequestWorkerTest : public testing::Test {
 protected:
  LatestRequestWorkerTest() { Start(); }
  // A fresh worker, with nothing recorded yet.
  void Start() {
    worker_.reset();
    held_.reset();
    untilClosing_ = released_ = heldEnded_ = false;
    taken_.clear();
    delivered_.clear();
    heldSawOvertaken_.reset();
    worker_ = std::make_unique<Worker>(
        kThreadName, WorkerPriority::Normal,
        [this](int request, std::uint64_t generation) { return Work(request, generation); },
        [this](const Answered& answer) {
          const std::lock_guard lock(mutex_);
          delivered_.push_back(answer);
        });
    current_ = worker_.get();
  }
  // Closes the worker while its work may be under way.
  void Close() {
    const std::unique_ptr<Worker> closing = std::move(worker_);
  }

  // Posts `request` and waits until its work holds the worker.
  void Occupy(int request, bool untilClosing = false) {
    {
      const std::lock_guard lock(mutex_);
      held_ = request;
      untilClosing_ = untilClosing;
    }
    worker_->Post(request);
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !taken_.empty() && taken_.back() == request; });
  }
  void Release() {
    const std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  void WaitUntilIdle() { worker_->WaitUntilIdle(); }

  std::optional<Answered> Work(int request, std::uint64_t generation) {
    std::unique_lock lock(mutex_);
    taken_.push_back(request);
    changed_.notify_all();
    if (request == held_) {
      if (untilClosing_) {
        // Closing is not signalled: look until it shows. The worker is still whole meanwhile.
        lock.unlock();
        while (!current_->Closing()) std::this_thread::yield();
        lock.lock();
      } else {
        changed_.wait(lock, [this] { return released_; });
      }
      heldSawOvertaken_ = current_->Overtaken(generation);
      heldEnded_ = true;
    }
    return Answered{request, generation};
  }

  static constexpr const char* kThreadName = "kolvane-test";
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<int> held_;
  bool untilClosing_ = false;
  bool released_ = false;
  std::vector<int> taken_;
  std::vector<Answered> delivered_;
  std::optional<bool> heldSawOvertaken_;
  bool heldEnded_ = false;
  Worker* current_ = nullptr;  // for the work: the worker, even while it closes
  std::unique_ptr<Worker> worker_;  // last: its work uses everything above
};

TEST_F(LatestRequestWorkerTest, OfTheRequestsMadeWhileOneIsUnderWayOnlyTheNewestIsTaken) {
  Occupy(1);
  worker_->Post(2);
  worker_->Post(3);
  const std::uint64_t newest = worker_->Post(4);
  Release();
  WaitUntilIdle();
  EXPECT_EQ(taken_, (std::vector<int>{1, 4}));
  EXPECT_EQ(delivered_, (std::vector<Answered>{{4, newest}}));
  EXPECT_EQ(worker_->Newest(), newest);
}

// The held request's work runs to its end whatever happens meanwhile, as work past its last check
// does; it sees whether it was overtaken, and only a request that was not is answered.
TEST_F(LatestRequestWorkerTest, TheAnswerOfAnOvertakenRequestIsNeverHandedOver) {
  struct Case {
    const char* name;
    std::function<void(Worker&)> meanwhile;
    std::vector<int> taken;
    std::vector<int> delivered;
    bool overtaken;
  };
  const Case cases[] = {
      {"nothing", [](Worker&) {}, {1}, {1}, false},
      {"a newer request", [](Worker& worker) { worker.Post(2); }, {1, 2}, {2}, true},
      {"a cancel", [](Worker& worker) { worker.Cancel(); }, {1}, {}, true},
      {"a cancel after a newer request",
       [](Worker& worker) {
         worker.Post(2);
         worker.Cancel();
       },
       {1},
       {},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    Occupy(1);
    c.meanwhile(*worker_);
    Release();
    WaitUntilIdle();
    std::vector<int> delivered;
    for (const Answered& answer : delivered_) delivered.push_back(answer.first);
    EXPECT_EQ(taken_, c.taken);
    EXPECT_EQ(delivered, c.delivered);
    EXPECT_EQ(heldSawOvertaken_, c.overtaken);
  }
}

// The preview folds a settings change into a waiting read, and hands the stage where a stopped run
// ended to the request that waits.
TEST_F(LatestRequestWorkerTest, ARequestCanBeMergedIntoTheWaitingOneOrAmendIt) {
  const auto add = [](int& waiting, int&& newer) { waiting += newer; };
  const auto timesTen = [](int& waiting) { waiting *= 10; };
  Occupy(1);
  worker_->Post(2);
  const std::uint64_t merged = worker_->Post(30, add);
  worker_->AmendWaiting(timesTen);
  Release();
  WaitUntilIdle();
  worker_->AmendWaiting(timesTen);  // nothing waits: nothing to amend
  const std::uint64_t alone = worker_->Post(5, add);
  WaitUntilIdle();
  EXPECT_EQ(taken_, (std::vector<int>{1, 320, 5}));
  EXPECT_EQ(delivered_, (std::vector<Answered>{{320, merged}, {5, alone}}));
}

// Closing overtakes the work under way, whose answer is dropped, drops the request waiting, and
// returns only once the work has ended.
TEST_F(LatestRequestWorkerTest, ClosingWhileWorkIsUnderWayWaitsForItAndHandsNothingOver) {
  for (const bool requestWaiting : {false, true}) {
    SCOPED_TRACE(requestWaiting ? "a request waiting" : "no request waiting");
    Start();
    Occupy(1, /*untilClosing=*/true);
    if (requestWaiting) worker_->Post(2);
    Close();
    EXPECT_TRUE(heldEnded_);
    EXPECT_EQ(heldSawOvertaken_, true);
    EXPECT_EQ(taken_, (std::vector<int>{1}));
    EXPECT_TRUE(delivered_.empty());
  }
}

// top -H and a profiler tell the thread by its name; background work gives way to the rest.
TEST_F(LatestRequestWorkerTest, TheThreadCarriesItsNameAndPriority) {
  errno = 0;
  const int ownNice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
  ASSERT_EQ(errno, 0);
  std::string name;
  int nice = 0;
  for (const WorkerPriority priority : {WorkerPriority::Normal, WorkerPriority::Background}) {
    const bool background = priority == WorkerPriority::Background;
    SCOPED_TRACE(background ? "background" : "normal");
    worker_ = std::make_unique<Worker>(
        kThreadName, priority,
        [&](int, std::uint64_t) {
          char buffer[16] = {};
          ::pthread_getname_np(::pthread_self(), buffer, sizeof buffer);
          name = buffer;
          nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
          return std::optional<Answered>();
        },
        [](const Answered&) {});
    worker_->Post(1);
    worker_->WaitUntilIdle();
    EXPECT_EQ(name, kThreadName);
    if (background && ownNice == 19) continue;  // nothing lower to go to
    EXPECT_EQ(nice > ownNice, background);
  }
}

}  // namespace
}  // namespace kolvane
