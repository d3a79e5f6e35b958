#include "browser/thumbnail_queue.h"

#include <QPainter>

#include <algorithm>
#include <chrono>

#include "platform/processor_count.h"
#include "platform/thread_name.h"

namespace kolvane {

namespace {
// More would only queue up behind the image library's own threads; one core stays with the preview.
constexpr unsigned kMaxWorkers = 2;
// How long the program's end waits for a thumbnail under way: most are made in far less.
constexpr std::chrono::seconds kWorkerEndWait{2};
}  // namespace

void ThumbnailWaitingList::Push(Job job) {
  if (const auto found = byPath_.find(job.path); found != byPath_.end()) {
    jobs_.splice(jobs_.begin(), jobs_, found->second);
    *found->second = std::move(job);
    return;
  }
  jobs_.push_front(std::move(job));
  byPath_[jobs_.front().path] = jobs_.begin();
  if (jobs_.size() > kMaxWaiting) {
    byPath_.erase(jobs_.back().path);
    jobs_.pop_back();
  }
}

std::optional<ThumbnailWaitingList::Job> ThumbnailWaitingList::Take() {
  if (jobs_.empty()) return std::nullopt;
  Job job = std::move(jobs_.front());
  jobs_.pop_front();
  byPath_.erase(job.path);
  return job;
}

void ThumbnailWaitingList::Clear() {
  jobs_.clear();
  byPath_.clear();
}

unsigned ThumbnailQueue::WorkerCount() {
  const unsigned cores = UsableProcessorCount();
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
    : ThumbnailQueue(
          [maker = std::move(maker)](const std::string& path, ThumbnailSize size) { return maker.Make(path, size); },
          std::move(delivery), parent) {}

ThumbnailQueue::ThumbnailQueue(MakeThumbnail make, Delivery delivery, QObject* parent)
    : QObject(parent), delivery_(std::move(delivery)), shared_(std::make_shared<Shared>()) {
  shared_->make = std::move(make);
  shared_->receiver = this;
  const unsigned count = WorkerCount();
  shared_->ended.assign(count, false);
  for (std::size_t i = 0; i < count; ++i) workers_.emplace_back([shared = shared_, i] { Work(shared, i); });
}

ThumbnailQueue::~ThumbnailQueue() {
  std::unique_lock lock(shared_->mutex);
  shared_->stopping = true;
  shared_->receiver = nullptr;  // nothing more is posted to this object
  shared_->wake.notify_all();
  const auto allEnded = [this] { return std::ranges::all_of(shared_->ended, std::identity{}); };
  shared_->workerEnded.wait_for(lock, kWorkerEndWait, allEnded);
  for (std::size_t i = 0; i < workers_.size(); ++i) {
    if (shared_->ended[i]) {
      lock.unlock();
      workers_[i].join();  // past its last use of the shared state
      lock.lock();
    } else {
      workers_[i].detach();  // ends on its own, holding the shared state
    }
  }
}

void ThumbnailQueue::Request(const std::string& path, int devicePixels, qreal pixelRatio) {
  {
    std::lock_guard lock(shared_->mutex);
    if (shared_->making.contains(path)) return;
    shared_->waiting.Push({path, devicePixels, pixelRatio});
  }
  shared_->wake.notify_one();
}

void ThumbnailQueue::Clear() {
  std::lock_guard lock(shared_->mutex);
  shared_->waiting.Clear();
  shared_->making.clear();
  ++shared_->generation;
}

void ThumbnailQueue::Work(const std::shared_ptr<Shared>& shared, std::size_t worker) {
  NameThisThread("kolvane-thumbs");
  std::unique_lock lock(shared->mutex);
  for (;;) {
    shared->wake.wait(lock, [&] { return shared->stopping || !shared->waiting.Empty(); });
    if (shared->stopping) break;
    ThumbnailWaitingList::Job job = *shared->waiting.Take();
    ++shared->making[job.path];
    const std::uint64_t generation = shared->generation;
    lock.unlock();

    const ThumbnailSize size = ThumbnailSizeFor(job.devicePixels);
    const ThumbnailResult result = shared->make(job.path, size);
    std::optional<QImage> icon;
    if (result.image) icon = ThumbnailIcon(*result.image, job.devicePixels, job.pixelRatio);

    lock.lock();
    // Posted while the queue cannot go away; Qt drops it when the queue is gone before it runs.
    if (ThumbnailQueue* receiver = shared->receiver) {
      QMetaObject::invokeMethod(
          receiver,
          [receiver, generation, path = std::move(job.path), icon = std::move(icon)] {
            receiver->Deliver(generation, path, icon);
          },
          Qt::QueuedConnection);
    }
  }
  shared->ended[worker] = true;
  shared->workerEnded.notify_all();
}

void ThumbnailQueue::Deliver(std::uint64_t generation, const std::string& path, const std::optional<QImage>& icon) {
  {
    std::lock_guard lock(shared_->mutex);
    if (generation != shared_->generation) return;
    if (const auto found = shared_->making.find(path); found != shared_->making.end() && --found->second == 0) {
      shared_->making.erase(found);
    }
  }
  delivery_(path, icon);
}

}  // namespace kolvane
