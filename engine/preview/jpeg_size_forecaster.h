#pragma once
// Learns how many bytes a file's JPEG will have by converting it exactly as a run does, to memory,
// on a thread of its own. The figure is therefore the size a run writes with the same settings.
// Given the picture as a run reads it (the preview may have read it so), only the transforms and
// the encoding are done again.
//
// One conversion at a time, and the newest request wins: requests are not queued, a new one (or a
// cancel) abandons the conversion under way at its next check, and the result of a request that
// was overtaken is never handed over.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/pipeline/file_converter.h"
#include "engine/pipeline/transform_pipeline.h"
#include "engine/preview/latest_request_worker.h"
#include "settings/conversion_settings.h"
#include "settings/jpeg_parameters.h"

namespace kolvane {

struct JpegSizeForecast {
  std::uint64_t generation = 0;
  ConvertedJpeg::Status status = ConvertedJpeg::Status::Failed;
  std::uint64_t bytes = 0;  // Ready
  std::string reason;       // Unreadable, Failed
  // Ready, with a size limit: the quality the run would encode at, and how far over the limit the
  // smallest file is when not even the lowest quality fits.
  bool sizeLimited = false;
  int quality = 0;
  std::string overSizeLimit;
};

class JpegSizeForecaster {
 public:
  // Called on the forecaster's thread, once for each request that was not overtaken.
  using Finished = std::function<void(const JpegSizeForecast&)>;
  // How a file is converted; nullopt when `abandon` said to stop.
  using Convert = std::function<std::optional<ConvertedJpeg>(const std::string& path, const ConversionSettings&,
                                                             const JpegParameters&, const std::function<bool()>& abandon)>;
  // How a picture already read is converted.
  using ConvertDecoded = std::function<std::optional<ConvertedJpeg>(
      RunDecode decoded, const ConversionSettings&, const JpegParameters&, const std::function<bool()>& abandon)>;

  explicit JpegSizeForecaster(Finished finished, Convert convert = ConvertToJpegUnlessAbandoned,
                              ConvertDecoded convertDecoded = ConvertDecodedUnlessAbandoned);
  // Abandons what is under way and waits for the thread; `finished` is not called after this.
  ~JpegSizeForecaster() = default;
  JpegSizeForecaster(const JpegSizeForecaster&) = delete;
  JpegSizeForecaster& operator=(const JpegSizeForecaster&) = delete;

  // Converts `path` with the settings and parameters, from `decoded` when given: `path`'s picture
  // as a run with these settings reads it. Returns the request's generation; generations grow with
  // every request and cancel.
  std::uint64_t Request(const std::string& path, const ConversionSettings& settings, const JpegParameters& jpeg,
                        std::optional<RunDecode> decoded = std::nullopt);
  // Drops the waiting request and abandons the one under way.
  void Cancel() { worker_.Cancel(); }

  std::uint64_t Newest() const { return worker_.Newest(); }
  // Waits until no request waits or is under way (tests and benchmarks).
  void WaitUntilIdle() { worker_.WaitUntilIdle(); }

 private:
  struct Job {
    std::string path;
    ConversionSettings settings;
    JpegParameters jpeg;
    std::optional<RunDecode> decoded;
  };

  // On the worker's thread: the forecast, or nullopt when the conversion was abandoned.
  std::optional<JpegSizeForecast> Handle(const Job& job, std::uint64_t generation);

  Convert convert_;
  ConvertDecoded convertDecoded_;
  // Last: its thread starts once everything above exists, and ends before any of it goes.
  LatestRequestWorker<Job, JpegSizeForecast> worker_;
};

}  // namespace kolvane
