#include "browser/thumbnail_queue.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kolvane {
namespace {

ThumbnailWaitingList::Job Asked(const std::string& path, int devicePixels = 128) { return {path, devicePixels, 1}; }

std::vector<std::string> TakeAll(ThumbnailWaitingList& waiting) {
  std::vector<std::string> order;
  while (const std::optional<ThumbnailWaitingList::Job> job = waiting.Take()) order.push_back(job->path);
  return order;
}

// The rows that have just come into view are made first.
TEST(ThumbnailWaitingListTest, TheNewestRequestIsMadeFirst) {
  ThumbnailWaitingList waiting;
  for (const char* path : {"a", "b", "c"}) waiting.Push(Asked(path));
  EXPECT_EQ(TakeAll(waiting), (std::vector<std::string>{"c", "b", "a"}));
  EXPECT_TRUE(waiting.Empty());
}

// A row scrolled back into view is asked again: it waits once, in front, for the size asked last.
TEST(ThumbnailWaitingListTest, ARepeatedRequestMovesToTheFront) {
  ThumbnailWaitingList waiting;
  for (const char* path : {"a", "b", "c"}) waiting.Push(Asked(path));
  waiting.Push(Asked("a", 256));
  const std::optional<ThumbnailWaitingList::Job> first = waiting.Take();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->path, "a");
  EXPECT_EQ(first->devicePixels, 256);
  EXPECT_EQ(TakeAll(waiting), (std::vector<std::string>{"c", "b"}));
}

// Past the bound the request asked longest ago is dropped: its row has scrolled away.
TEST(ThumbnailWaitingListTest, PastTheBoundTheOldestRequestIsDropped) {
  ThumbnailWaitingList waiting;
  std::vector<std::string> newestFirst;
  for (std::size_t i = 0; i <= ThumbnailWaitingList::kMaxWaiting; ++i) {
    waiting.Push(Asked(std::to_string(i)));
    newestFirst.insert(newestFirst.begin(), std::to_string(i));
  }
  newestFirst.pop_back();  // "0", the oldest
  EXPECT_EQ(TakeAll(waiting), newestFirst);
}

// Stands in for a picture whose read never ends (a hung network folder) until it is opened.
struct StuckRead {
  std::mutex mutex;
  std::condition_variable changed;
  bool entered = false;
  bool open = false;
  bool left = false;

  void Open() {
    const std::lock_guard lock(mutex);
    open = true;
    changed.notify_all();
  }
  template <class Condition>
  bool WaitFor(Condition condition, std::chrono::seconds limit) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, limit, condition);
  }
};

// The program's end does not wait for a worker that never comes back; what that worker makes later
// is not delivered to the queue that is gone.
TEST(ThumbnailQueueTest, GoingAwayDoesNotWaitForAStuckWorker) {
  const auto stuck = std::make_shared<StuckRead>();
  int delivered = 0;
  auto queue = std::make_unique<ThumbnailQueue>(
      [stuck](const std::string&, ThumbnailSize) {
        std::unique_lock lock(stuck->mutex);
        stuck->entered = true;
        stuck->changed.notify_all();
        stuck->changed.wait(lock, [&] { return stuck->open; });
        stuck->left = true;
        stuck->changed.notify_all();
        return ThumbnailResult{};
      },
      [&](const std::string&, const std::optional<QImage>&) { ++delivered; });
  queue->Request("stuck.png", 128, 1);
  ASSERT_TRUE(stuck->WaitFor([&] { return stuck->entered; }, std::chrono::seconds(30)));

  // Should the queue wait for the worker after all, the read is let go after a while, so that the
  // fault fails the test instead of hanging it.
  std::mutex mutex;
  std::condition_variable gone;
  bool destroyed = false;
  bool letGo = false;
  std::thread watchdog([&] {
    std::unique_lock lock(mutex);
    if (!gone.wait_for(lock, std::chrono::seconds(30), [&] { return destroyed; })) {
      letGo = true;
      stuck->Open();
    }
  });
  queue.reset();
  {
    const std::lock_guard lock(mutex);
    destroyed = true;
  }
  gone.notify_all();
  watchdog.join();
  EXPECT_FALSE(letGo) << "the queue waited for the stuck worker";

  stuck->Open();
  ASSERT_TRUE(stuck->WaitFor([&] { return stuck->left; }, std::chrono::seconds(30)));
  QCoreApplication::processEvents();
  EXPECT_EQ(delivered, 0);
}

}  // namespace
}  // namespace kolvane
