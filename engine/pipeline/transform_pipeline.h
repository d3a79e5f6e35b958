#pragma once
// The transform pipeline: resize (with the preview reduction, then the picture laid over the
// background where it is transparent, then the sharpening when asked for), border, then rotation
// and colour, after which the picture's EXIF and XMP are made to describe it (see
// DescribeWrittenPicture).
// Each stage keeps its result, so a change of a later setting reruns only the later stages.

#include <Magick++.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "engine/decode/geometry.h"
#include "engine/decode/image_loader.h"
#include "engine/pipeline/pipeline_stage.h"
#include "settings/conversion_settings.h"

namespace kolvane {

// Where a run may end early because its result is no longer wanted (a preview that was overtaken).
struct PipelineStop {
  // Asked before each step: true ends the run there.
  std::function<bool()> betweenSteps;
  // Asked while an operation of the image library works on a step, and while a file is read
  // reduced: true abandons the operation, or the read. Must be cheap and safe to call often.
  std::function<bool()> withinStep;
};

// A picture as a run reads it, with what the run's steps need to know of its reading. Copies share
// the pixels.
struct RunDecode {
  Magick::Image image;  // starting at the origin; in the model it was read in
  Size fullSize;
  std::string damage;
  bool upright = true;    // the upright choice it was read with
  bool turned = false;    // turned upright as it was read
  bool turnable = false;  // the upright choice changes it
};

class TransformPipeline {
 public:
  // Each call works with the settings it is given, a snapshot that no other thread changes while
  // it runs, and reduces previews to fit `previewBox`.

  // Reads the file into CurrentImage (turned upright when the settings say so) and, on success,
  // runs the pipeline from FromResize.
  // False when the file cannot be read. Errors raised by the pipeline pass to the caller. A read
  // abandoned by the stop leaves no CurrentImage and counts as a run stopped at FromResize.
  bool LoadCurrentImage(const std::filesystem::path& path, const ConversionSettings& settings,
                        Size previewBox = {});
  // Takes `decoded` as CurrentImage, as if it had been read, and runs the pipeline from FromResize.
  void AdoptCurrentImage(RunDecode decoded, const ConversionSettings& settings, Size previewBox = {});
  // CurrentImage, when it is exactly what a run with `settings` reads (previews off, reduced
  // decoding on): decoded at the same reduction, with the same upright choice, from every scan.
  std::optional<RunDecode> CurrentImageAsRunReadsIt(const ConversionSettings& settings) const;
  // Runs the stages from `from` on. Errors of the image library pass to the caller. Returns the
  // first stage left unbuilt when the run was stopped (see SetStop), nullopt when it ran to its end.
  std::optional<PipelineStage> RunPipeline(PipelineStage from, const ConversionSettings& settings,
                                           Size previewBox = {});

  // Lets runs end early. A stopped run leaves the stage it stopped at, and those after it, to be
  // rebuilt by a later run from that stage; stages before it are complete.
  void SetStop(PipelineStop stop) { stop_ = std::move(stop); }
  // The stage where the last LoadCurrentImage or RunPipeline was stopped, if it was.
  std::optional<PipelineStage> StoppedAt() const { return stoppedAt_; }
  // Whether the last LoadCurrentImage or RunPipeline built FinalImage afresh: false when it was
  // stopped, when the file could not be read, or when a stage it starts from was missing.
  bool FinishedLastRun() const { return finishedLastRun_; }

  bool PreviewEnabled() const { return previewEnabled_; }
  void SetPreviewEnabled(bool enabled) { previewEnabled_ = enabled; }

  // A JPEG larger than needed may be decoded at a reduced scale. While previews are off, the scale
  // still covers the resize target and the output size stays the same (meant for runs whose
  // settings do not change between files: the command line). While previews are on, it covers
  // what the resize step and the preview reduction need, and the preview keeps the geometry that
  // the full-size picture would give it.
  void SetReducedDecoding(bool enabled) { reducedDecoding_ = enabled; }
  // Whether CurrentImage serves a preview under the current settings; false when it must be read
  // again: it was decoded reduced for other settings, or stands as the other upright choice has it.
  bool CurrentImageServesPreview(const ConversionSettings& settings, Size previewBox) const;

  // With stages not kept, each stage takes over the picture of the one before instead of copying
  // it, so a run holds one full-size picture at a time; only FinalImage remains, and RunPipeline
  // can then only start from FromResize after a load. Meant for converting one file and no more.
  void SetStagesKept(bool kept) { stagesKept_ = kept; }

  // With alpha kept, transparent pixels stay transparent (for an output format that has alpha);
  // without, the picture is laid over the Background colour once it has its size.
  void SetAlphaKept(bool kept) { alphaKept_ = kept; }

  // Why the last LoadCurrentImage failed.
  const std::string& LastLoadFailure() const { return lastLoadFailure_.reason; }
  // Why CurrentImage may be incomplete (its file ends early or is damaged); empty for a sound file.
  const std::string& CurrentImageDamage() const { return currentDamage_; }

  const std::optional<Magick::Image>& CurrentImage() const { return current_; }
  // The size of CurrentImage's picture in its file, as the loader reported it: larger than
  // CurrentImage when that was decoded reduced.
  Size CurrentFullSize() const { return currentFullSize_; }
  const std::optional<Magick::Image>& ResizedImage() const { return resized_; }
  const std::optional<Magick::Image>& BorderedImage() const { return bordered_; }
  const std::optional<Magick::Image>& FinalImage() const { return final_; }
  // FinalImage, given up: for its last use. Its pixels are its own when the pipeline read the
  // picture itself and keeps no stages.
  Magick::Image TakeFinalImage() { return *std::exchange(final_, std::nullopt); }

 private:
  // Notes what the loader was told to reduce CurrentImage to, and tells it.
  std::optional<Size> AnswerTarget(std::optional<Size> target);
  void ResizeStep(Magick::Image& image, const ConversionSettings& settings, Size previewBox) const;
  // The picture a stage starts from: a copy of the stage before, or that stage's own picture.
  Magick::Image NextStage(std::optional<Magick::Image>& previous) const;
  void PreviewResizeStep(Magick::Image& image, const ConversionSettings& settings, Size fullSize,
                         Size previewBox) const;
  // Builds `stage` as a copy of `source` changed by `step`. False when the run was stopped there.
  template <class Step>
  bool BuildStage(PipelineStage stage, std::optional<Magick::Image>& target, std::optional<Magick::Image>& source,
                  Step step);
  bool StopHere(PipelineStage stage);
  // Whether the final picture differs in shape from the one stored in the file (its thumbnail's).
  bool ReshapedFromStored(const Magick::Image& final, const ConversionSettings& settings) const;
  void WatchOperations(Magick::Image& image, bool on);
  static MagickCore::MagickBooleanType OnProgress(const char* tag, MagickCore::MagickOffsetType offset,
                                                  MagickCore::MagickSizeType span, void* pipeline);

  bool previewEnabled_ = true;
  bool reducedDecoding_ = false;
  bool stagesKept_ = true;
  bool alphaKept_ = false;
  PipelineStop stop_;
  std::optional<PipelineStage> stoppedAt_;
  bool finishedLastRun_ = false;
  std::atomic<bool> operationAbandoned_ = false;  // set from the library's progress calls
  LoadFailure lastLoadFailure_;
  std::string currentDamage_;
  std::optional<Magick::Image> current_;
  Size currentFullSize_;  // what the resize step sizes from; CurrentImage may be decoded reduced
  bool loadedUpright_ = true;     // the upright choice CurrentImage was read with
  bool loadedTurned_ = false;     // CurrentImage was turned upright as it was read
  bool currentTurnable_ = false;  // the upright choice changes CurrentImage (it has an orientation)
  // What the decoder was asked to reduce CurrentImage to (none: the full picture); unknown when the
  // loader never asked, as for formats decoded whole.
  std::optional<Size> currentTarget_;
  bool currentTargetAsked_ = false;
  // Drawn from the scans a preview needs, or from the file's own thumbnail picture: not what a run reads.
  bool currentPartial_ = false;
  std::optional<Magick::Image> resized_;
  std::optional<Magick::Image> bordered_;
  std::optional<Magick::Image> final_;
};

}  // namespace kolvane
