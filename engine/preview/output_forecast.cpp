/*
 * Forecasts what converting one file on its own makes, without converting it: the pixel size from
 * the settings and full size, and the output folder. The output path is built with the first run
 * index only when the naming settings are not refused.
 */
#include "engine/preview/output_forecast.h"

#include "engine/pipeline/output_geometry.h"
#include "engine/run/output_naming.h"

namespace kolvane {

OutputForecast ForecastOutput(const std::string& input, Size fullSize, const ConversionSettings& settings,
                              const std::string& browsedFolder, int outputFormat) {
  OutputForecast forecast;
  forecast.pixels = OutputSize(settings, fullSize);
  forecast.folder = RunOutputFolder(settings.FileNames, browsedFolder);
  forecast.refusal = CheckNamingSettings(settings.FileNames);
  if (forecast.refusal.empty()) {
    forecast.path = BuildOutputPath(forecast.folder, BuildOutputName(input, kFirstRunIndex, settings.FileNames), outputFormat);
  }
  return forecast;
}

}  // namespace kolvane
