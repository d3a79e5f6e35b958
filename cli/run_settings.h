#pragma once
// The settings a command-line run uses: a settings file (or the reset values) with the
// "--set" overrides applied on top.

#include <optional>
#include <string>
#include <vector>

#include "cli/options.h"
#include "settings/conversion_settings.h"
#include "settings/jpeg_parameters.h"

namespace kolvane {

struct RunSettings {
  ConversionSettings conversion;
  JpegParameters jpeg;
};

// `settingsFile` unset: the default settings file when it exists and `reset` is false, else the
// reset values. A file that is missing, cannot be read or is not a settings file, an unknown key,
// a key of the desktop program alone and a value outside its field's range are errors: nullopt,
// with the message in `error`.
std::optional<RunSettings> ResolveRunSettings(const std::optional<std::string>& settingsFile, bool reset,
                                              const std::vector<SettingOverride>& overrides,
                                              std::string& error);

}  // namespace kolvane
