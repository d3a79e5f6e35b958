#pragma once
// The transform pipeline: resize (with the preview reduction), border, then rotation and colour.
// Each stage keeps its result, so a change of a later setting reruns only the later stages.

#include <Magick++.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/geometry.h"
#include "engine/image_loader.h"
#include "settings/conversion_settings.h"

namespace kolvane {

enum PipelineStage { FromResize = 0, FromBorder = 1, FromRotateColour = 2 };

// What the pipeline asks of the window (or command line) that owns it.
class PipelineHost {
 public:
  virtual ~PipelineHost() = default;
  // The settings as they stand; read afresh by every step.
  virtual ConversionSettings CurrentSettings() const = 0;
  // Client size of the preview box, for the preview reduction.
  virtual Size PreviewBoxSize() const { return {}; }
  virtual void DrawPreview(const Magick::Image& /*finalImage*/) {}
  virtual void EnableTransformControls(bool /*enabled*/) {}
  // A file was read successfully (the settings panel stops suppressing its updates).
  virtual void ImageLoaded() {}
};

class TransformPipeline {
 public:
  explicit TransformPipeline(PipelineHost& host) : host_(host) {}

  // Reads the file into CurrentImage and, on success, runs the pipeline from FromResize.
  // False when the file cannot be read. Errors raised by the pipeline pass to the caller.
  bool LoadCurrentImage(const std::filesystem::path& path);
  // Runs the stages from `from` on. Errors of the image library pass to the caller.
  void RunPipeline(PipelineStage from);

  bool PreviewEnabled() const { return previewEnabled_; }
  void SetPreviewEnabled(bool enabled) { previewEnabled_ = enabled; }

  // While previews are off, a JPEG larger than its resize target may be decoded at a reduced scale
  // that still covers the target; the output size stays the same. Meant for runs whose settings
  // do not change between files (the command line).
  void SetReducedDecoding(bool enabled) { reducedDecoding_ = enabled; }

  // With stages not kept, each stage takes over the picture of the one before instead of copying
  // it, so a run holds one full-size picture at a time; only FinalImage remains, and RunPipeline
  // can then only start from FromResize after a load. Meant for converting one file and no more.
  void SetStagesKept(bool kept) { stagesKept_ = kept; }

  // Why the last LoadCurrentImage failed.
  const std::string& LastLoadFailure() const { return lastLoadFailure_.reason; }

  const std::optional<Magick::Image>& CurrentImage() const { return current_; }
  const std::optional<Magick::Image>& ResizedImage() const { return resized_; }
  const std::optional<Magick::Image>& BorderedImage() const { return bordered_; }
  const std::optional<Magick::Image>& FinalImage() const { return final_; }

 private:
  void ResizeStep(Magick::Image& image, const ConversionSettings& settings) const;
  // The picture a stage starts from: a copy of the stage before, or that stage's own picture.
  Magick::Image NextStage(std::optional<Magick::Image>& previous) const;

  PipelineHost& host_;
  bool previewEnabled_ = true;
  bool reducedDecoding_ = false;
  bool stagesKept_ = true;
  LoadFailure lastLoadFailure_;
  std::optional<Magick::Image> current_;
  Size currentFullSize_;  // what the resize step sizes from; CurrentImage may be decoded reduced
  std::optional<Magick::Image> resized_;
  std::optional<Magick::Image> bordered_;
  std::optional<Magick::Image> final_;
};

}  // namespace kolvane
