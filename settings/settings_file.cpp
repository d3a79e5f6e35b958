#include "settings/settings_file.h"

#include <system_error>

#include "platform/profile_file.h"
#include "settings/settings_fields.h"

namespace kolvane {
namespace {

namespace fs = std::filesystem;

// What the reader gives for a missing key. A marker key holding this very text (compared with
// letter case) counts as missing too.
constexpr std::string_view kFallbackText = "Default";

bool HoldsValue(const std::optional<std::string>& value) {
  return value.has_value() && *value != kFallbackText;
}

// An existing file that cannot be read is not replaced: writing our sections alone would lose
// the rest of it.
std::optional<ProfileFile> LoadForUpdate(const fs::path& path) {
  ProfileFile file;
  if (file.Load(path).status == ProfileReadStatus::Unreadable) return std::nullopt;
  return file;
}

bool SaveCreatingFolder(const ProfileFile& file, const fs::path& path) {
  if (path.has_parent_path()) {
    std::error_code ignored;  // a folder that cannot be made shows up as a failed write
    fs::create_directories(path.parent_path(), ignored);
  }
  return file.Save(path).ok;
}

template <class Record>
bool SaveFields(const fs::path& path, std::span<const SettingField<Record>> fields,
                const Record& record) {
  std::optional<ProfileFile> file = LoadForUpdate(path);
  if (!file) return false;
  for (const SettingField<Record>& field : fields) {
    file->Set(field.section, field.key, StoredText(field, record));
  }
  return SaveCreatingFolder(*file, path);
}

}  // namespace

SettingsLoadResult LoadSettings(const fs::path& path, ConversionSettings& settings) {
  ProfileFile file;
  switch (file.Load(path).status) {
    case ProfileReadStatus::Missing:
      return SettingsLoadResult::Missing;
    case ProfileReadStatus::Unreadable:
      return SettingsLoadResult::Unreadable;
    case ProfileReadStatus::Loaded:
      break;
  }
  if (!HoldsValue(file.Get(kMarkerSection, kMarkerKey))) return SettingsLoadResult::NoMarker;

  ConversionSettings loaded = settings;
  for (const ConversionField& field : ConversionSettingFields()) {
    if (const std::optional<std::string> value = file.Get(field.section, field.key)) {
      ApplyStoredText(field, loaded, *value);
    } else {
      ResetField(field, loaded);
    }
  }
  settings = std::move(loaded);
  return SettingsLoadResult::Loaded;
}

bool SaveSettings(const fs::path& path, const ConversionSettings& settings) {
  return SaveFields(path, ConversionSettingFields(), settings);
}

void ResetSettings(ConversionSettings& settings) {
  for (const ConversionField& field : ConversionSettingFields()) ResetField(field, settings);
}

std::optional<JpegParameters> LoadJpegSettings(const fs::path& path) {
  ProfileFile file;
  if (file.Load(path).status != ProfileReadStatus::Loaded) return std::nullopt;
  if (!HoldsValue(file.Get(kJpegSection, "Compress"))) return std::nullopt;

  // A missing key takes its reset value, as in the other sections.
  JpegParameters parameters;
  for (const JpegField& field : JpegSettingFields()) {
    if (const std::optional<std::string> value = file.Get(field.section, field.key)) {
      ApplyStoredText(field, parameters, *value);
    } else {
      ResetField(field, parameters);
    }
  }
  return parameters;
}

bool SaveJpegSettings(const fs::path& path, const JpegParameters& parameters) {
  return SaveFields(path, JpegSettingFields(), parameters);
}

}  // namespace kolvane
