#pragma once
// Where a conversion run takes its settings from. A run asks again whenever it needs them (see
// ConversionRun), so a window may change them while it runs; the command line's stay as given.

#include "settings/conversion_settings.h"
#include "settings/jpeg_parameters.h"

namespace kolvane {

struct SettingsInUse {
  ConversionSettings conversion;
  JpegParameters jpeg;
  bool operator==(const SettingsInUse&) const = default;
};

class SettingsSource {
 public:
  virtual ~SettingsSource() = default;
  // The settings as they stand now, as one snapshot. Called on the thread that drives the run.
  virtual SettingsInUse SettingsNow() const = 0;
};

// Settings that stay as given for the whole run.
class FixedSettings final : public SettingsSource {
 public:
  explicit FixedSettings(SettingsInUse settings) : settings_(std::move(settings)) {}
  SettingsInUse SettingsNow() const override { return settings_; }

 private:
  SettingsInUse settings_;
};

}  // namespace kolvane
