/*
 * Builds a run's settings in three layers: the defaults, then a settings file, then the
 * command-line overrides in their order. A settings file that was named must load; without one,
 * the default settings file is loaded only when it exists and --reset is not given. Each override
 * is looked up among the conversion fields, then the JPEG fields; the first one that is unknown,
 * desktop-only or refused by its field ends the resolve with an error that starts with its origin.
 */
#include "cli/run_settings.h"

#include <string_view>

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
  // JPEG settings are optional in the file; when absent, the defaults stay.
  if (const auto jpeg = LoadJpegSettings(path)) settings.jpeg = *jpeg;
  return true;
}

// Settings of the desktop program that a command-line run has no use for: setting one is
// refused rather than silently doing nothing.
struct DesktopOnlySetting {
  std::string_view section;
  std::string_view key;
  std::string_view why;
};

// A field listed here exists, but overriding it is refused with the reason given.
constexpr DesktopOnlySetting kDesktopOnlySettings[] = {
    {"File Names", "ExploreFiles", "it opens the output folder when a run of the desktop program ends"},
};

const DesktopOnlySetting* FindDesktopOnly(const ConversionField& field) {
  for (const DesktopOnlySetting& setting : kDesktopOnlySettings)
    if (FindConversionField(setting.section, setting.key) == &field) return &setting;
  return nullptr;
}

template <class Record>
bool ApplyOverride(const SettingField<Record>& field, Record& record, const SettingOverride& entry,
                   std::string& error) {
  std::string reason;
  // ApplyUserValue gives the reason for a refused value; the entry's origin is put in front so the
  // user can find the bad override.
  if (ApplyUserValue(field, record, entry.value, reason)) return true;
  error = entry.origin + ": " + reason;
  return false;
}

bool ApplyOverrides(const std::vector<SettingOverride>& overrides, RunSettings& settings,
                    std::string& error) {
  // Stops at the first bad entry; the settings already changed are dropped, since the caller then
  // returns nullopt.
  for (const SettingOverride& entry : overrides) {
    const std::string name = entry.section + "." + entry.key;
    if (const ConversionField* field = FindConversionField(entry.section, entry.key)) {
      if (const DesktopOnlySetting* desktopOnly = FindDesktopOnly(*field)) {
        error = entry.origin + ": " + name + " means nothing to kolvane-convert: " + std::string(desktopOnly->why);
        return false;
      }
      if (!ApplyOverride(*field, settings.conversion, entry, error)) return false;
    } else if (const JpegField* jpegField = FindJpegField(entry.section, entry.key)) {
      if (!ApplyOverride(*jpegField, settings.jpeg, entry, error)) return false;
    } else {
      error = entry.origin + ": there is no setting " + name;
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<RunSettings> ResolveRunSettings(const std::optional<std::string>& settingsFile, bool reset,
                                              const std::vector<SettingOverride>& overrides,
                                              std::string& error) {
  RunSettings settings;
  if (settingsFile) {
    if (!LoadSettingsFile(*settingsFile, settings, error)) return std::nullopt;
  } else if (!reset) {
    const std::string defaultFile = DefaultSettingsPath().string();
    // A missing default file is no error; one that exists but fails to load is, and the message
    // points to --reset as the way around it.
    if (PathExists(defaultFile) != PathMissing && !LoadSettingsFile(defaultFile, settings, error)) {
      error += " (--reset ignores it)";
      return std::nullopt;
    }
  }
  // Overrides come after the file, so a value given on the command line wins over the file's.
  if (!ApplyOverrides(overrides, settings, error)) return std::nullopt;
  return settings;
}

}  // namespace kolvane
