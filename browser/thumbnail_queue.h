#pragma once
// Makes the file list's thumbnails on background threads, the most recently asked first: the rows
// that have just scrolled into view jump ahead of those asked for before, which wait behind them.
// Each result reaches the user-interface thread as a queued call, as an icon of the size asked for:
// the thumbnail scaled to fit and centred on a transparent square.

#include <QImage>
#include <QObject>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/preview/thumbnail_maker.h"

namespace kolvane {

// The pictures waiting for their thumbnails, in the order they are made: the newest request first.
class ThumbnailWaitingList {
 public:
  // Several screens of Large Icons on a large monitor.
  static constexpr std::size_t kMaxWaiting = 512;

  struct Job {
    std::string path;
    int devicePixels = 0;
    qreal pixelRatio = 1;
  };

  // Puts the request in front; one for a picture already waiting moves there, with the new size.
  // Past kMaxWaiting the oldest request is dropped.
  void Push(Job job);
  // The front request, taken off the list; nullopt when none waits.
  std::optional<Job> Take();
  void Clear();
  bool Empty() const { return jobs_.empty(); }

 private:
  std::list<Job> jobs_;  // front first
  std::unordered_map<std::string, std::list<Job>::iterator> byPath_;
};

class ThumbnailQueue : public QObject {
  Q_OBJECT
 public:
  // Called on the user-interface thread; no image when the picture has no thumbnail.
  using Delivery = std::function<void(const std::string& path, const std::optional<QImage>& icon)>;
  // Called on the workers.
  using MakeThumbnail = std::function<ThumbnailResult(const std::string& path, ThumbnailSize size)>;

  ThumbnailQueue(ThumbnailMaker maker, Delivery delivery, QObject* parent = nullptr);
  ThumbnailQueue(MakeThumbnail make, Delivery delivery, QObject* parent = nullptr);
  // Gives a worker that is still making a thumbnail a moment to end, then leaves it behind: a read
  // that never ends (a hung network folder) must not keep the program from ending.
  ~ThumbnailQueue() override;

  // Asks for the picture's icon of `devicePixels` square at that pixel ratio; asking again for a
  // waiting picture moves it to the front, and for one being made does nothing. Past a few screens
  // of waiting pictures the oldest are dropped: they have scrolled away, and are asked again when
  // they are shown again.
  void Request(const std::string& path, int devicePixels, qreal pixelRatio);
  // Drops every waiting request; what the workers are making now is not delivered.
  void Clear();

  static unsigned WorkerCount();

 private:
  // What the workers share with the queue. A worker left behind holds it, so it outlives the queue.
  struct Shared {
    MakeThumbnail make;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable workerEnded;
    ThumbnailWaitingList waiting;
    std::unordered_map<std::string, int> making;  // taken by a worker, not yet delivered
    std::uint64_t generation = 0;                 // counts Clear calls
    bool stopping = false;
    std::vector<bool> ended;             // by worker
    ThumbnailQueue* receiver = nullptr;  // null once the queue is going away
  };

  static void Work(const std::shared_ptr<Shared>& shared, std::size_t worker);
  void Deliver(std::uint64_t generation, const std::string& path, const std::optional<QImage>& icon);

  const Delivery delivery_;
  const std::shared_ptr<Shared> shared_;
  std::vector<std::thread> workers_;
};

// The icon of a thumbnail: scaled to fit `devicePixels` square (never enlarged), centred across and
// standing on the bottom edge.
QImage ThumbnailIcon(const ThumbnailImage& thumbnail, int devicePixels, qreal pixelRatio);

}  // namespace kolvane
