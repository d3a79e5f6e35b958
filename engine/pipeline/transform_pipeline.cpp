#include "engine/pipeline/transform_pipeline.h"

#include <algorithm>
#include <cmath>

#include "engine/decode/colour_management.h"
#include "engine/decode/image_loader.h"
#include "engine/decode/jpeg_reduced_reader.h"
#include "engine/decode/upright_turn.h"
#include "engine/pipeline/output_geometry.h"
#include "engine/pipeline/output_metadata.h"
#include "engine/pipeline/resize_plan.h"

namespace kolvane {

namespace {

constexpr int kModulateMin = 0;
constexpr int kModulateMax = 200;  // the sliders' range
constexpr double kModulateNeutral = 100.0;
// The light unsharp mask that photo tools apply to pictures reduced for a screen: a radius of
// about one pixel of the output (sigma 0.75), so it restores the edges the reduction softened
// without drawing halos a viewer would see; 70 % of the difference added back; and no change
// where neighbours differ by less than 2 % of the range, so flat skies and noise stay as they are.
constexpr double kSharpenRadius = 0.0;  // the library takes the kernel's width from sigma
constexpr double kSharpenSigma = 0.75;
constexpr double kSharpenAmount = 0.7;
constexpr double kSharpenThreshold = 0.02;
// A preview decoded reduced keeps at least this many picture pixels per preview pixel, so that the
// filtered preview reduction still does the last step, as it does from a full-size picture.
constexpr double kPreviewDetail = 2.0;

Size SizeOf(const Magick::Image& image) {
  return {static_cast<std::uint32_t>(image.columns()), static_cast<std::uint32_t>(image.rows())};
}

// A step starts from its own copy of the previous stage, detached from any list of frames. The
// copy is quiet: a warning the read recorded (or a step raises) must never be thrown as an error.
Magick::Image IndependentCopy(const Magick::Image& source) {
  Magick::Image copy(source);
  copy.modifyImage();
  copy.quiet(true);
  return copy;
}

void ScaleExactly(Magick::Image& image, Size size) {
  if (size == SizeOf(image)) return;
  Magick::Geometry geometry(size.width, size.height);
  geometry.aspect(true);
  image.scale(geometry);
}

void ZoomExactly(Magick::Image& image, Size size) {
  if (size == SizeOf(image)) return;
  Magick::Geometry geometry(size.width, size.height);
  geometry.aspect(true);
  image.zoom(geometry);
}

void Crop(Magick::Image& image, const CropRect& rect) {
  image.crop(Magick::Geometry(rect.size.width, rect.size.height, static_cast<ssize_t>(rect.origin.x),
                              static_cast<ssize_t>(rect.origin.y)));
  image.page(Magick::Geometry(0, 0, 0, 0));  // the cropped picture starts at the origin
}

// The smallest decoded size (of the whole picture) that still gives the preview its detail: per
// axis, kPreviewDetail pixels for each preview pixel of the kept part, and never more than the
// output itself has there. Nullopt when there is no preview to make.
std::optional<Size> PreviewDecodeSize(const ResizeGroup& resize, Size fullSize, Size box) {
  const ResizedShape shape = ShapeAfterResize(PlanResize(resize, fullSize), fullSize);
  const std::optional<Size> preview = PreviewSize(shape.kept, box);
  if (!preview) return std::nullopt;
  auto needed = [](std::uint32_t scaled, std::uint32_t kept, std::uint32_t shown) {
    const double detail = std::min<double>(kept, kPreviewDetail * shown);
    return static_cast<std::uint32_t>(std::ceil(scaled * detail / kept));
  };
  return Size{needed(shape.scaled.width, shape.kept.width, preview->width),
              needed(shape.scaled.height, shape.kept.height, preview->height)};
}

// What a run decodes a picture of `fullSize` to: the size it is scaled to next.
std::optional<Size> RunDecodeSize(const ResizeGroup& resize, Size fullSize) { return PlanResize(resize, fullSize).scaleTo; }

// The crop rectangle of the output's scale carried over to a picture decoded at `decoded` size.
CropRect CropAtDecodedScale(const CropRect& crop, const ResizedShape& shape, Size decoded) {
  const double fx = double(decoded.width) / shape.scaled.width;
  const double fy = double(decoded.height) / shape.scaled.height;
  auto side = [](std::uint32_t kept, double f) { return std::max<std::uint32_t>(1, std::lround(kept * f)); };
  return {{static_cast<std::int64_t>(std::floor(crop.origin.x * fx)), static_cast<std::int64_t>(std::floor(crop.origin.y * fy))},
          {side(shape.kept.width, fx), side(shape.kept.height, fy)}};
}

Magick::Color OpaqueColour(ColorRef colour) {
  constexpr double kByteMax = 255.0;
  return Magick::ColorRGB(RedOf(colour) / kByteMax, GreenOf(colour) / kByteMax, BlueOf(colour) / kByteMax);
}

bool IsGrey(ColorRef colour) { return RedOf(colour) == GreenOf(colour) && GreenOf(colour) == BlueOf(colour); }

// Transparent pixels hold whatever colour their file stored beneath them, which a JPEG would
// show: every pixel is laid over the background by its opacity instead. Opaque pictures are left
// as they are, at no cost.
void LayOverBackground(Magick::Image& image, ColorRef background) {
  if (!image.matte()) return;
  // A grey picture's pixels are written as grey: over a coloured background it becomes a colour one.
  if (image.colorSpace() == Magick::GRAYColorspace && !IsGrey(background)) image.colorSpace(Magick::sRGBColorspace);
  image.backgroundColor(OpaqueColour(background));
  image.alphaChannel(Magick::RemoveAlphaChannel);
}

void Sharpen(Magick::Image& image) {
  image.unsharpmask(kSharpenRadius, kSharpenSigma, kSharpenAmount, kSharpenThreshold);
}

// What follows the resize in its stage, as the picture has its size: the background before the
// sharpening, which would otherwise spread the colour stored beneath transparent pixels. A picture
// for a format with transparency keeps it.
void FinishResizedPicture(Magick::Image& image, const ConversionSettings& settings, bool alphaKept) {
  if (!alphaKept) LayOverBackground(image, settings.Background);
  if (settings.Resize.Sharpen) Sharpen(image);
}

void ApplyBorder(Magick::Image& image, const BorderGroup& border) {
  if (!border.EnableBorder) return;
  const unsigned width = BorderSide(border);
  if (border.ThreeD) {
    if (width == 0) return;  // a frame of width 0 adds nothing
    image.matteColor(OpaqueColour(border.Color));
    image.frame(width, width, width / 2, width / 2);
  } else {
    image.borderColor(OpaqueColour(border.Color));
    image.border(Magick::Geometry(width, width));
  }
}

double SliderPosition(int value) { return std::clamp(value, kModulateMin, kModulateMax); }

// At 100/100/100 the modulation gives back an sRGB picture exactly (the round trip through HSL is
// exact at this depth), so it is left out there: it is a full pass over the picture on every file.
// Other colour models still go through it, because it also moves them to sRGB.
bool ModulationChangesNothing(const Magick::Image& image, double lightness, double saturation, double hue) {
  const Magick::ColorspaceType model = image.colorSpace();
  const bool sRgbCompatible = model == Magick::sRGBColorspace || model == Magick::RGBColorspace ||
                              model == Magick::GRAYColorspace;
  return sRgbCompatible && lightness == kModulateNeutral && saturation == kModulateNeutral && hue == kModulateNeutral;
}

void ApplyRotationAndColour(Magick::Image& image, const ConversionSettings& settings) {
  if (const double degrees = RotationDegrees(settings.Rotate); degrees != 0.0) image.rotate(degrees);
  const double lightness = SliderPosition(settings.Image.Lightness);
  const double saturation = SliderPosition(settings.Image.Saturation);
  const double hue = SliderPosition(settings.Image.Hue);
  if (!ModulationChangesNothing(image, lightness, saturation, hue)) image.modulate(lightness, saturation, hue);
}

}  // namespace

bool TransformPipeline::LoadCurrentImage(const std::filesystem::path& path, const ConversionSettings& settings,
                                         Size previewBox) {
  stoppedAt_.reset();
  finishedLastRun_ = false;
  current_.reset();
  currentDamage_.clear();
  currentTarget_.reset();
  currentTargetAsked_ = false;
  DecodeTarget target;
  if (reducedDecoding_ && previewEnabled_) {
    target = [this, &settings, previewBox](Size fullSize) {
      return AnswerTarget(PreviewDecodeSize(settings.Resize, fullSize, previewBox));
    };
  } else if (reducedDecoding_) {
    target = [this, &settings](Size fullSize) { return AnswerTarget(RunDecodeSize(settings.Resize, fullSize)); };
  }
  KeepGoing keepGoing;
  if (stop_.withinStep) keepGoing = [this] { return !stop_.withinStep(); };
  const bool upright = settings.Upright;
  std::optional<LoadedImage> loaded;
  {
    // Only a preview may be drawn from part of a progressive file's scans.
    std::optional<PreviewScansOnly> previewScans;
    if (previewEnabled_) previewScans.emplace();
    const EmbeddedThumbnails thumbnails =
        previewEnabled_ ? EmbeddedThumbnails::UsedWhenLargeEnough : EmbeddedThumbnails::Ignored;
    loaded = LoadImageFile(path, target, &lastLoadFailure_, keepGoing, OrientationChosen(upright), thumbnails);
    currentPartial_ = previewScans && previewScans->DecodedPartly();
  }
  if (!loaded && lastLoadFailure_.abandoned) {
    stoppedAt_ = FromResize;
    return true;
  }
  if (!loaded) return false;
  // A picture the file carries for previews is not the one a run reads.
  currentPartial_ = currentPartial_ || loaded->fromEmbeddedThumbnail;
  current_ = loaded->image;
  currentFullSize_ = loaded->fullSize;
  currentDamage_ = std::move(loaded->damage);
  loadedUpright_ = upright;
  loadedTurned_ = loaded->turned;
  currentTurnable_ = loaded->turned || NeedsTurn(RecordedOrientation(*current_));
  // The library shares the pixels between copies: the loaded one has to let go of them, or the
  // next change (the page below, or a step) would copy the whole picture.
  loaded.reset();
  // A GIF frame's place on its canvas, or a PNG's oFFs, would make the crop count from the
  // canvas: every step works on the picture's own pixels.
  current_->page(Magick::Geometry(0, 0, 0, 0));
  RunPipeline(FromResize, settings, previewBox);
  return true;
}

void TransformPipeline::AdoptCurrentImage(RunDecode decoded, const ConversionSettings& settings, Size previewBox) {
  stoppedAt_.reset();
  finishedLastRun_ = false;
  current_ = std::move(decoded.image);
  currentFullSize_ = decoded.fullSize;
  currentDamage_ = std::move(decoded.damage);
  loadedUpright_ = decoded.upright;
  loadedTurned_ = decoded.turned;
  currentTurnable_ = decoded.turnable;
  currentTarget_.reset();
  currentTargetAsked_ = false;
  currentPartial_ = false;
  RunPipeline(FromResize, settings, previewBox);
}

std::optional<RunDecode> TransformPipeline::CurrentImageAsRunReadsIt(const ConversionSettings& settings) const {
  if (!current_ || currentPartial_) return std::nullopt;
  if (currentTurnable_ && settings.Upright != loadedUpright_) return std::nullopt;
  // A target that covers the whole picture leaves it whole, as no target does.
  const auto reduction = [this](std::optional<Size> target) -> std::optional<Size> {
    if (target && target->width >= currentFullSize_.width && target->height >= currentFullSize_.height) {
      return std::nullopt;
    }
    return target;
  };
  if (currentTargetAsked_ && reduction(currentTarget_) != reduction(RunDecodeSize(settings.Resize, currentFullSize_))) {
    return std::nullopt;
  }
  return RunDecode{*current_, currentFullSize_, currentDamage_, loadedUpright_, loadedTurned_, currentTurnable_};
}

std::optional<Size> TransformPipeline::AnswerTarget(std::optional<Size> target) {
  currentTargetAsked_ = true;
  currentTarget_ = target;
  return target;
}

bool TransformPipeline::CurrentImageServesPreview(const ConversionSettings& settings, Size previewBox) const {
  if (current_ && currentTurnable_ && settings.Upright != loadedUpright_) return false;
  if (!current_ || SizeOf(*current_) == currentFullSize_) return true;
  const std::optional<Size> needed =
      PreviewDecodeSize(settings.Resize, currentFullSize_, previewBox);
  return !needed || (current_->columns() >= needed->width && current_->rows() >= needed->height);
}

std::optional<PipelineStage> TransformPipeline::RunPipeline(PipelineStage from, const ConversionSettings& settings,
                                                           Size previewBox) {
  stoppedAt_.reset();
  finishedLastRun_ = false;
  operationAbandoned_ = false;
  if (from == FromResize) {
    if (!current_) return std::nullopt;
    if (!BuildStage(FromResize, resized_, current_,
                    [&](Magick::Image& image) {
                      ResizeStep(image, settings, previewBox);
                      // Once reduced: a colour transform costs by the pixel.
                      ConvertToRgbModel(image);
                      FinishResizedPicture(image, settings, alphaKept_);
                    })) {
      return stoppedAt_;
    }
  }
  if (from <= FromBorder) {
    if (!resized_) return std::nullopt;
    if (!BuildStage(FromBorder, bordered_, resized_,
                    [&](Magick::Image& image) { ApplyBorder(image, settings.Border); })) {
      return stoppedAt_;
    }
  }
  if (!bordered_) return std::nullopt;
  if (!BuildStage(FromRotateColour, final_, bordered_, [&](Magick::Image& image) {
        ApplyRotationAndColour(image, settings);
        DescribeWrittenPicture(image, {loadedUpright_, ReshapedFromStored(image, settings)});
      })) {
    return stoppedAt_;
  }
  finishedLastRun_ = true;
  return std::nullopt;
}

bool TransformPipeline::StopHere(PipelineStage stage) {
  if (operationAbandoned_ || (stop_.betweenSteps && stop_.betweenSteps())) {
    stoppedAt_ = stage;
    return true;
  }
  return false;
}

// The stage is assigned before its step runs: a step that fails keeps what the failing operation
// left, and a step that is abandoned is rebuilt by a later run from this stage.
template <class Step>
bool TransformPipeline::BuildStage(PipelineStage stage, std::optional<Magick::Image>& target,
                                   std::optional<Magick::Image>& source, Step step) {
  if (StopHere(stage)) return false;
  target = NextStage(source);
  WatchOperations(*target, true);
  try {
    step(*target);
  } catch (const std::exception&) {
    // An abandoned operation may leave an empty picture that the next operation refuses.
    if (!operationAbandoned_) {
      WatchOperations(*target, false);
      throw;
    }
  }
  WatchOperations(*target, false);
  if (operationAbandoned_) {
    stoppedAt_ = stage;
    return false;
  }
  return true;
}

// The library reports its progress row by row; a false answer makes the operation give up. The
// operations of a step pass the watcher on to the pictures they make, so it is removed from the
// stage's picture once the step is over.
void TransformPipeline::WatchOperations(Magick::Image& image, bool on) {
  if (!stop_.withinStep) return;
  MagickCore::SetImageProgressMonitor(image.image(), on ? &TransformPipeline::OnProgress : nullptr,
                                      on ? this : nullptr);
}

MagickCore::MagickBooleanType TransformPipeline::OnProgress(const char*, MagickCore::MagickOffsetType,
                                                            MagickCore::MagickSizeType, void* pipeline) {
  auto* self = static_cast<TransformPipeline*>(pipeline);
  if (self->operationAbandoned_ || self->stop_.withinStep()) {
    self->operationAbandoned_ = true;
    return MagickCore::MagickFalse;
  }
  return MagickCore::MagickTrue;
}

bool TransformPipeline::ReshapedFromStored(const Magick::Image& final, const ConversionSettings& settings) const {
  return loadedTurned_ || SizeOf(final) != currentFullSize_ || RotationDegrees(settings.Rotate) != 0.0;
}

Magick::Image TransformPipeline::NextStage(std::optional<Magick::Image>& previous) const {
  if (stagesKept_) return IndependentCopy(*previous);
  // The library shares pixels between copies; once the earlier stage lets go of them, the step
  // works on (or replaces) the only reference, and the earlier picture is freed as soon as it can.
  Magick::Image taken = *previous;
  previous.reset();
  taken.quiet(true);
  return taken;
}

void TransformPipeline::ResizeStep(Magick::Image& image, const ConversionSettings& settings, Size previewBox) const {
  // Sized from the picture's full size: the current image may have been decoded reduced.
  const Size fullSize = currentFullSize_.width != 0 ? currentFullSize_ : SizeOf(image);
  if (previewEnabled_) {
    PreviewResizeStep(image, settings, fullSize, previewBox);
    return;
  }
  const ResizePlan plan = PlanResize(settings.Resize, fullSize);
  if (plan.scaleTo) {
    ScaleExactly(image, *plan.scaleTo);
  } else if (SizeOf(image) != fullSize) {
    ScaleExactly(image, fullSize);
  }
  if (plan.crop) Crop(image, *plan.crop);
}

// The preview reduction follows the resize, whatever the settings, and brings the picture to the
// preview box. The preview's size is that of the full-size picture's output, also when the
// picture was decoded with less detail than the output has.
void TransformPipeline::PreviewResizeStep(Magick::Image& image, const ConversionSettings& settings,
                                          Size fullSize, Size previewBox) const {
  const ResizePlan plan = PlanResize(settings.Resize, fullSize);
  const ResizedShape shape = ShapeAfterResize(plan, fullSize);
  const Size decoded = SizeOf(image);
  std::optional<Size> preview;
  if (decoded.width >= shape.scaled.width && decoded.height >= shape.scaled.height) {
    // Detail enough for the output's size: scale and crop as the output does.
    ScaleExactly(image, shape.scaled);
    if (plan.crop) Crop(image, *plan.crop);
    preview = PreviewSize(SizeOf(image), previewBox);
  } else {
    // Less detail than the output has: cut the same part at the decoded scale and let the
    // preview reduction do the rest.
    if (plan.crop) Crop(image, CropAtDecodedScale(*plan.crop, shape, decoded));
    preview = PreviewSize(shape.kept, previewBox);
  }
  if (preview) ZoomExactly(image, *preview);
}

}  // namespace kolvane
