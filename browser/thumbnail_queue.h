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
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/thumbnail_maker.h"

namespace kolvane {

class ThumbnailQueue : public QObject {
  Q_OBJECT
 public:
  // Called on the user-interface thread; no image when the picture has no thumbnail.
  using Delivery = std::function<void(const std::string& path, const std::optional<QImage>& icon)>;

  ThumbnailQueue(ThumbnailMaker maker, Delivery delivery, QObject* parent = nullptr);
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
  struct Job {
    std::string path;
    int devicePixels = 0;
    qreal pixelRatio = 1;
  };

  void Work();
  void Deliver(std::uint64_t generation, const std::string& path, const std::optional<QImage>& icon);

  const ThumbnailMaker maker_;
  const Delivery delivery_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::list<Job> waiting_;  // front first
  std::unordered_map<std::string, std::list<Job>::iterator> waitingByPath_;
  std::unordered_map<std::string, int> making_;  // taken by a worker, not yet delivered
  std::uint64_t generation_ = 0;  // counts Clear calls
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

// The icon of a thumbnail: scaled to fit `devicePixels` square (never enlarged), centred across and
// standing on the bottom edge.
QImage ThumbnailIcon(const ThumbnailImage& thumbnail, int devicePixels, qreal pixelRatio);

}  // namespace kolvane
