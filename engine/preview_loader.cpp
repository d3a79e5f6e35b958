#include "engine/preview_loader.h"

#include <algorithm>

#include "platform/thread_name.h"

namespace kolvane {

PreviewLoader::PreviewLoader(PreviewListener& listener) : listener_(listener) {
  pipeline_.SetReducedDecoding(true);
  // A settings change arriving mid-step does not abandon the step: the change may start from a
  // later stage and use it. Another file makes the step worthless at once.
  pipeline_.SetStop({[this] { return Overtaken(); }, [this] { return loadWaiting_ || quit_; }});
  thread_ = std::thread([this] { Run(); });
}

PreviewLoader::~PreviewLoader() {
  {
    const std::lock_guard lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

std::uint64_t PreviewLoader::Load(const std::string& path, const ConversionSettings& settings, Size box) {
  Request request;
  request.load = path;
  request.from = FromResize;
  request.settings = settings;
  request.box = box;
  const std::lock_guard lock(mutex_);
  request.generation = ++newest_;
  waitingRequest_ = std::move(request);
  waiting_ = true;
  loadWaiting_ = true;
  wake_.notify_all();
  return newest_;
}

std::uint64_t PreviewLoader::Rerun(PipelineStage from, const ConversionSettings& settings, Size box) {
  const std::lock_guard lock(mutex_);
  if (!waitingRequest_) waitingRequest_ = Request{0, std::nullopt, from, {}, {}};
  Request& request = *waitingRequest_;
  request.generation = ++newest_;
  request.from = std::min(request.from, from);
  request.settings = settings;
  request.box = box;
  waiting_ = true;
  wake_.notify_all();
  return newest_;
}

void PreviewLoader::WaitUntilIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return !waitingRequest_ && !busy_; });
}

void PreviewLoader::Run() {
  NameThisThread("kolvane-preview");
  for (;;) {
    Request request;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return quit_ || waitingRequest_.has_value(); });
      if (quit_) return;
      request = std::move(*waitingRequest_);
      waitingRequest_.reset();
      waiting_ = false;
      loadWaiting_ = false;
      busy_ = true;
    }
    Handle(request);
    {
      const std::lock_guard lock(mutex_);
      busy_ = false;
    }
    idle_.notify_all();
  }
}

void PreviewLoader::Handle(const Request& request) {
  host_.request = &request;
  host_.drawn = nullptr;
  PreviewOutcome outcome;
  outcome.generation = request.generation;
  try {
    if (const std::optional<PipelineStage> stopped = Work(request, outcome)) {
      HandOver(*stopped);
      return;
    }
  } catch (const std::exception& error) {
    // The pipeline stopped where the library failed; the last picture stands.
    outcome.kind = PreviewOutcome::Failed;
    outcome.reason = error.what();
  }
  if (Overtaken()) return;  // finished, but a newer request will say what is shown
  outcome.path = path_;
  outcome.loaded = pipeline_.CurrentImage().has_value();
  if (outcome.loaded) outcome.fullSize = pipeline_.CurrentFullSize();
  listener_.PreviewFinished(outcome);
}

std::optional<PipelineStage> PreviewLoader::Work(const Request& request, PreviewOutcome& outcome) {
  std::optional<PipelineStage> stopped;
  const bool read = request.load.has_value() ||
                    (request.from == FromResize && !unreadable_ && !pipeline_.CurrentImageServesPreview());
  if (read) {
    if (request.load) path_ = *request.load;
    if (pipeline_.LoadCurrentImage(path_)) {
      unreadable_.reset();
      stopped = pipeline_.StoppedAt();
    } else {
      unreadable_ = pipeline_.LastLoadFailure();
    }
  } else if (!unreadable_) {
    // While the focused file cannot be read the kept stages belong to another file: not shown.
    stopped = pipeline_.RunPipeline(request.from);
  }
  if (stopped) return stopped;
  if (unreadable_) {
    outcome.kind = PreviewOutcome::Unreadable;
    outcome.reason = *unreadable_;
  } else {
    outcome.kind = host_.drawn ? PreviewOutcome::Drawn : PreviewOutcome::Nothing;
    outcome.image = host_.drawn;
  }
  return std::nullopt;
}

void PreviewLoader::HandOver(PipelineStage stage) {
  const std::lock_guard lock(mutex_);
  // A waiting read rebuilds every stage anyway. On quitting nothing waits.
  if (waitingRequest_) waitingRequest_->from = std::min(waitingRequest_->from, stage);
}

}  // namespace kolvane
