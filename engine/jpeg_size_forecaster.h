#pragma once
// Learns how many bytes a file's JPEG will have by converting it exactly as a run does, to memory,
// on a thread of its own. The figure is therefore the size a run writes with the same settings.
//
// One conversion at a time, and the newest request wins: requests are not queued, a new one (or a
// cancel) abandons the conversion under way at its next check, and the result of a request that
// was overtaken is never handed over.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/file_converter.h"
#include "settings/conversion_settings.h"
#include "settings/jpeg_parameters.h"

namespace kolvane {

struct JpegSizeForecast {
  std::uint64_t generation = 0;
  ConvertedJpeg::Status status = ConvertedJpeg::Status::Failed;
  std::uint64_t bytes = 0;  // Ready
  std::string reason;       // Unreadable, Failed
};

class JpegSizeForecaster {
 public:
  // Called on the forecaster's thread, once for each request that was not overtaken.
  using Finished = std::function<void(const JpegSizeForecast&)>;
  // How a file is converted; nullopt when `abandon` said to stop.
  using Convert = std::function<std::optional<ConvertedJpeg>(const std::string& path, const ConversionSettings&,
                                                             const JpegParameters&, const std::function<bool()>& abandon)>;

  explicit JpegSizeForecaster(Finished finished, Convert convert = ConvertToJpegUnlessAbandoned);
  // Abandons what is under way and waits for the thread; `finished` is not called after this.
  ~JpegSizeForecaster();
  JpegSizeForecaster(const JpegSizeForecaster&) = delete;
  JpegSizeForecaster& operator=(const JpegSizeForecaster&) = delete;

  // Converts `path` with the settings and parameters. Returns the request's generation;
  // generations grow with every request and cancel.
  std::uint64_t Request(const std::string& path, const ConversionSettings& settings, const JpegParameters& jpeg);
  // Drops the waiting request and abandons the one under way.
  void Cancel();

  std::uint64_t Newest() const { return newest_; }
  // Waits until no request waits or is under way (tests and benchmarks).
  void WaitUntilIdle();

 private:
  struct Job {
    std::uint64_t generation = 0;
    std::string path;
    ConversionSettings settings;
    JpegParameters jpeg;
  };

  void Run();
  void Handle(const Job& job);
  bool Overtaken(std::uint64_t generation) const { return quit_ || newest_ != generation; }

  Finished finished_;
  Convert convert_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::optional<Job> waiting_;
  bool busy_ = false;
  std::atomic<std::uint64_t> newest_ = 0;
  std::atomic<bool> quit_ = false;
  std::thread thread_;  // last: started once everything above exists
};

}  // namespace kolvane
