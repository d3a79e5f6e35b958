#pragma once
// Settings that one thread publishes and a run driven on another asks for: the window publishes
// its settings whenever they change, and its run, driven off the window's thread, takes the
// newest snapshot whenever it needs them (see ConversionRun).

#include <mutex>
#include <utility>

#include "engine/run/settings_source.h"

namespace kolvane {

class PublishedSettings final : public SettingsSource {
 public:
  explicit PublishedSettings(SettingsInUse settings) : settings_(std::move(settings)) {}

  void Publish(SettingsInUse settings) {
    std::lock_guard lock(mutex_);
    settings_ = std::move(settings);
  }

  SettingsInUse SettingsNow() const override {
    std::lock_guard lock(mutex_);
    return settings_;
  }

 private:
  mutable std::mutex mutex_;
  SettingsInUse settings_;
};

}  // namespace kolvane
