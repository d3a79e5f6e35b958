/*
 * Runs conversions on one background thread and keeps at most one job waiting. Request replaces
 * any waiting job and raises the generation. Cancel raises it and drops the waiting job. Run takes
 * the job under the mutex, converts it outside the lock and hands the result on only if no newer
 * generation has arrived. busy_ and waiting_ together tell WaitUntilIdle when nothing is left to
 * do.
 */
#include "engine/jpeg_size_forecaster.h"

#include "platform/thread_name.h"
#include "platform/thread_priority.h"

namespace kolvane {

JpegSizeForecaster::JpegSizeForecaster(Finished finished, Convert convert)
    : finished_(std::move(finished)), convert_(std::move(convert)) {
  thread_ = std::thread([this] { Run(); });
}

JpegSizeForecaster::~JpegSizeForecaster() {
  {
    const std::lock_guard lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

std::uint64_t JpegSizeForecaster::Request(const std::string& path, const ConversionSettings& settings,
                                          const JpegParameters& jpeg) {
  const std::lock_guard lock(mutex_);
  // Overwriting waiting_ drops a job that has not started, and raising newest_ makes the running
  // job's Overtaken test true, so its conversion stops at its next check.
  waiting_ = Job{++newest_, path, settings, jpeg};
  wake_.notify_all();
  return waiting_->generation;
}

void JpegSizeForecaster::Cancel() {
  {
    const std::lock_guard lock(mutex_);
    ++newest_;
    waiting_.reset();
  }
  idle_.notify_all();
}

void JpegSizeForecaster::WaitUntilIdle() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return !waiting_ && !busy_; });
}

void JpegSizeForecaster::Run() {
  NameThisThread("kolvane-forecst");
  // The preview, on a thread of its own, is what the user waits for.
  MakeThisThreadBackgroundWork();
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return quit_ || waiting_.has_value(); });
      // Quit is tested before the job is taken, so a job still waiting at destruction is dropped
      // unconverted.
      if (quit_) return;
      job = std::move(*waiting_);
      waiting_.reset();
      busy_ = true;
    }
    Handle(job);
    {
      const std::lock_guard lock(mutex_);
      busy_ = false;
    }
    idle_.notify_all();
  }
}

void JpegSizeForecaster::Handle(const Job& job) {
  const std::uint64_t generation = job.generation;
  const std::optional<ConvertedJpeg> converted =
      convert_(job.path, job.settings, job.jpeg, [this, generation] { return Overtaken(generation); });
  if (!converted || Overtaken(generation)) return;
  JpegSizeForecast forecast;
  forecast.generation = generation;
  forecast.status = converted->status;
  forecast.bytes = converted->bytes.size();
  forecast.reason = converted->reason;
  finished_(forecast);
}

}  // namespace kolvane
