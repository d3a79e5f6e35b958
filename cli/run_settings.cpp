#include "cli/run_settings.h"

#include "platform/config_paths.h"
#include "platform/file_system.h"
#include "settings/settings_fields.h"
#include "settings/settings_file.h"

namespace kolvane {

namespace {

bool LoadSettingsFile(const std::string& path, RunSettings& settings, std::string& error) {
  switch (LoadSettings(path, settings.conversion)) {
    case SettingsLoadResult::Loaded:
      break;
    case SettingsLoadResult::Missing:
      error = "settings file " + path + " does not exist";
      return false;
    case SettingsLoadResult::Unreadable:
      error = "settings file " + path + " cannot be read";
      return false;
    case SettingsLoadResult::NoMarker:
      error = path + " is not a Kolvane settings file (its [Resize] section has no EnableResize key)";
      return false;
  }
  if (const auto jpeg = LoadJpegSettings(path)) settings.jpeg = *jpeg;
  return true;
}

template <class Record>
bool ApplyOverride(const SettingField<Record>& field, Record& record, const SettingOverride& entry,
                   std::string& error) {
  std::string reason;
  if (ApplyUserValue(field, record, entry.value, reason)) return true;
  error = "--set: " + reason;
  return false;
}

bool ApplyOverrides(const std::vector<SettingOverride>& overrides, RunSettings& settings,
                    std::string& error) {
  for (const SettingOverride& entry : overrides) {
    if (const ConversionField* field = FindConversionField(entry.section, entry.key)) {
      if (!ApplyOverride(*field, settings.conversion, entry, error)) return false;
    } else if (const JpegField* jpegField = FindJpegField(entry.section, entry.key)) {
      if (!ApplyOverride(*jpegField, settings.jpeg, entry, error)) return false;
    } else {
      error = "--set: there is no setting " + entry.section + "." + entry.key;
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<RunSettings> ResolveRunSettings(const std::optional<std::string>& settingsFile,
                                              const std::vector<SettingOverride>& overrides,
                                              std::string& error) {
  RunSettings settings;
  if (settingsFile) {
    if (!LoadSettingsFile(*settingsFile, settings, error)) return std::nullopt;
  } else {
    const std::string defaultFile = DefaultSettingsPath().string();
    if (PathExists(defaultFile) != PathMissing && !LoadSettingsFile(defaultFile, settings, error))
      return std::nullopt;
  }
  if (!ApplyOverrides(overrides, settings, error)) return std::nullopt;
  return settings;
}

}  // namespace kolvane
