#pragma once
// Reading and writing settings files (".atg", INI layout).

#include <filesystem>
#include <optional>

#include "settings/conversion_settings.h"
#include "settings/jpeg_parameters.h"

namespace kolvane {

enum class SettingsLoadResult {
  Loaded,
  Missing,     // no such file
  Unreadable,  // exists but cannot be read
  NoMarker,    // readable, but not a settings file: "Resize"/"EnableResize" is absent or "Default"
};

// Reads every key into `settings`. Only on Loaded is `settings` changed. A key the file lacks
// takes its reset value; "Folder" and "ExploreFiles" keep their current value.
SettingsLoadResult LoadSettings(const std::filesystem::path& path, ConversionSettings& settings);

// Writes the five settings sections, keeping every other section and unknown key of an
// existing file; missing folders on the way are created. The file is replaced as a whole.
// Returns false when it could not be written, or when an existing file could not be read (it is
// then left as it is rather than lose what it holds).
bool SaveSettings(const std::filesystem::path& path, const ConversionSettings& settings);

// Puts the reset values in place; "Folder" and "ExploreFiles" are left as they are.
void ResetSettings(ConversionSettings& settings);

// Section "JPEG": nullopt when the file or its "Compress" key is missing (or holds exactly
// "Default", the text the platform reader gives for a missing key). A present "Compress"
// with a missing "EnableProgress" or "Smooth" gives those their reset values (on, 0).
std::optional<JpegParameters> LoadJpegSettings(const std::filesystem::path& path);
// Writes section "JPEG" as SaveSettings writes its sections.
bool SaveJpegSettings(const std::filesystem::path& path, const JpegParameters& parameters);

}  // namespace kolvane
