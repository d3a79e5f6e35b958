#pragma once
// What converting one file on its own (a Convert Selection of that file) will make of it, as far
// as it is known without converting it: from its name, its picture's full size and the settings.

#include <string>

#include "engine/decode/geometry.h"
#include "settings/conversion_settings.h"

namespace kolvane {

struct OutputForecast {
  std::string folder;   // where it is written
  std::string path;     // the output file; empty when the naming settings are refused
  std::string refusal;  // why the naming settings cannot be used, as a run would say it
  Size pixels;          // the size of the picture written
};

// `fullSize` is the picture's size as the loader reports it; `browsedFolder` is where a run writes
// when the output folder setting is empty; `outputFormat` (an OutputFormatIndex) gives the extension.
OutputForecast ForecastOutput(const std::string& input, Size fullSize, const ConversionSettings& settings,
                              const std::string& browsedFolder, int outputFormat);

}  // namespace kolvane
