#include "engine/preview/jpeg_size_forecaster.h"

#include <utility>

#include "engine/run/decode_estimate.h"
#include "platform/heap_tuning.h"

namespace kolvane {

JpegSizeForecaster::JpegSizeForecaster(Finished finished, Convert convert, ConvertDecoded convertDecoded)
    : convert_(std::move(convert)),
      convertDecoded_(std::move(convertDecoded)),
      // The preview, on a thread of its own, is what the user waits for.
      worker_("kolvane-forecst", WorkerPriority::Background,
              [this](const Job& job, std::uint64_t generation) { return Handle(job, generation); },
              std::move(finished)) {}

std::uint64_t JpegSizeForecaster::Request(const std::string& path, const ConversionSettings& settings,
                                          const JpegParameters& jpeg, std::optional<RunDecode> decoded) {
  return worker_.Post(Job{path, settings, jpeg, std::move(decoded)});
}

std::optional<JpegSizeForecast> JpegSizeForecaster::Handle(const Job& job, std::uint64_t generation) {
  const auto abandon = [this, generation] { return worker_.Overtaken(generation); };
  // A photo converted at its size takes more than the heap holds free, which would only add to the
  // window's peak beside it.
  if (!job.decoded) {
    MakeRoomFor(EstimateConversionBytes(job.path, job.settings.Resize, OrientationChosen(job.settings.Upright)));
  }
  const std::optional<ConvertedJpeg> converted = job.decoded
                                                     ? convertDecoded_(*job.decoded, job.settings, job.jpeg, abandon)
                                                     : convert_(job.path, job.settings, job.jpeg, abandon);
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
