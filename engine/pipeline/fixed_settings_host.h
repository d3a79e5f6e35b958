#pragma once
// The pipeline's host on the command line: settings fixed for the whole run, no preview.

#include "engine/pipeline/transform_pipeline.h"

namespace kolvane {

class FixedSettingsHost : public PipelineHost {
 public:
  explicit FixedSettingsHost(const ConversionSettings& settings) : settings_(settings) {}
  ConversionSettings CurrentSettings() const override { return settings_; }

 private:
  ConversionSettings settings_;
};

}  // namespace kolvane
