#include "engine/preview/jpeg_size_forecaster.h"

#include <utility>

namespace kolvane {

JpegSizeForecaster::JpegSizeForecaster(Finished finished, Convert convert)
    : convert_(std::move(convert)),
      // The preview, on a thread of its own, is what the user waits for.
      worker_("kolvane-forecst", WorkerPriority::Background,
              [this](const Job& job, std::uint64_t generation) { return Handle(job, generation); },
              std::move(finished)) {}

std::uint64_t JpegSizeForecaster::Request(const std::string& path, const ConversionSettings& settings,
                                          const JpegParameters& jpeg) {
  return worker_.Post(Job{path, settings, jpeg});
}

std::optional<JpegSizeForecast> JpegSizeForecaster::Handle(const Job& job, std::uint64_t generation) {
  const std::optional<ConvertedJpeg> converted =
      convert_(job.path, job.settings, job.jpeg, [this, generation] { return worker_.Overtaken(generation); });
  if (!converted) return std::nullopt;
  JpegSizeForecast forecast;
  forecast.generation = generation;
  forecast.status = converted->status;
  forecast.bytes = converted->bytes.size();
  forecast.reason = converted->reason;
  forecast.sizeLimited = job.jpeg.MaxBytes > 0;
  forecast.quality = converted->quality;
  forecast.overSizeLimit = converted->overSizeLimit;
  return forecast;
}

}  // namespace kolvane
