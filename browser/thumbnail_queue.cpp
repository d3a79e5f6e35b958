#include "browser/thumbnail_queue.h"

#include <QPainter>

#include <algorithm>

namespace kolvane {

namespace {
// More would only queue up behind the image library's own threads; one core stays with the preview.
constexpr unsigned kMaxWorkers = 2;
// Several screens of Large Icons on a large monitor.
constexpr std::size_t kMaxWaiting = 512;
}  // namespace

unsigned ThumbnailQueue::WorkerCount() {
  const unsigned cores = std::thread::hardware_concurrency();
  return std::clamp(cores > 1 ? cores - 1 : 1u, 1u, kMaxWorkers);
}

QImage ThumbnailIcon(const ThumbnailImage& thumbnail, int devicePixels, qreal pixelRatio) {
  const QImage pixels(thumbnail.rgba.data(), thumbnail.width, thumbnail.height, thumbnail.width * 4,
                      QImage::Format_RGBA8888);
  QImage scaled = pixels;
  if (thumbnail.width > devicePixels || thumbnail.height > devicePixels) {
    scaled = pixels.scaled(devicePixels, devicePixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  QImage icon(devicePixels, devicePixels, QImage::Format_ARGB32_Premultiplied);
  icon.fill(Qt::transparent);
  {
    QPainter painter(&icon);
    // Centred across and standing on the bottom edge: in Large Icons a landscape picture then sits
    // on its name rather than in the middle of its square.
    painter.drawImage((devicePixels - scaled.width()) / 2, devicePixels - scaled.height(), scaled);
  }
  icon.setDevicePixelRatio(pixelRatio);
  return icon;
}

ThumbnailQueue::ThumbnailQueue(ThumbnailMaker maker, Delivery delivery, QObject* parent)
    : QObject(parent), maker_(std::move(maker)), delivery_(std::move(delivery)) {
  for (unsigned i = 0; i < WorkerCount(); ++i) workers_.emplace_back([this] { Work(); });
}

ThumbnailQueue::~ThumbnailQueue() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void ThumbnailQueue::Request(const std::string& path, int devicePixels, qreal pixelRatio) {
  {
    std::lock_guard lock(mutex_);
    if (const auto found = waitingByPath_.find(path); found != waitingByPath_.end()) {
      waiting_.splice(waiting_.begin(), waiting_, found->second);
      found->second->devicePixels = devicePixels;
      found->second->pixelRatio = pixelRatio;
      return;
    }
    if (making_.contains(path)) return;
    waiting_.push_front({path, devicePixels, pixelRatio});
    waitingByPath_[path] = waiting_.begin();
    if (waiting_.size() > kMaxWaiting) {
      waitingByPath_.erase(waiting_.back().path);
      waiting_.pop_back();
    }
  }
  wake_.notify_one();
}

void ThumbnailQueue::Clear() {
  std::lock_guard lock(mutex_);
  waiting_.clear();
  waitingByPath_.clear();
  making_.clear();
  ++generation_;
}

void ThumbnailQueue::Work() {
  for (;;) {
    Job job;
    std::uint64_t generation = 0;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
      if (stopping_) return;
      job = std::move(waiting_.front());
      waiting_.pop_front();
      waitingByPath_.erase(job.path);
      ++making_[job.path];
      generation = generation_;
    }
    const ThumbnailSize size = ThumbnailSizeFor(job.devicePixels);
    const ThumbnailResult result = maker_.Make(job.path, size);
    std::optional<QImage> icon;
    if (result.image) icon = ThumbnailIcon(*result.image, job.devicePixels, job.pixelRatio);
    // Queued to this object: dropped by Qt when the queue is gone before it runs.
    QMetaObject::invokeMethod(
        this, [this, generation, path = std::move(job.path), icon = std::move(icon)] { Deliver(generation, path, icon); },
        Qt::QueuedConnection);
  }
}

void ThumbnailQueue::Deliver(std::uint64_t generation, const std::string& path, const std::optional<QImage>& icon) {
  {
    std::lock_guard lock(mutex_);
    if (generation != generation_) return;
    if (const auto found = making_.find(path); found != making_.end() && --found->second == 0) making_.erase(found);
  }
  delivery_(path, icon);
}

}  // namespace kolvane
