#include "engine/transform_pipeline.h"

#include <algorithm>

#include "engine/colour_management.h"
#include "engine/image_loader.h"
#include "engine/resize_plan.h"

namespace kolvane {

namespace {

constexpr int kModulateMin = 0;
constexpr int kModulateMax = 200;  // the sliders' range
constexpr double kModulateNeutral = 100.0;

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

Magick::Color OpaqueColour(ColorRef colour) {
  constexpr double kByteMax = 255.0;
  return Magick::ColorRGB(RedOf(colour) / kByteMax, GreenOf(colour) / kByteMax, BlueOf(colour) / kByteMax);
}

void ApplyBorder(Magick::Image& image, const BorderGroup& border) {
  if (!border.EnableBorder) return;
  // The width box is read as an unsigned number: a negative text reads as 0.
  const unsigned width = border.Width > 0 ? static_cast<unsigned>(border.Width) : 0u;
  if (border.ThreeD) {
    if (width == 0) return;  // a frame of width 0 adds nothing
    image.matteColor(OpaqueColour(border.Color));
    image.frame(width, width, width / 2, width / 2);
  } else {
    image.borderColor(OpaqueColour(border.Color));
    image.border(Magick::Geometry(width, width));
  }
}

double RotationDegrees(int rotate) {
  switch (rotate) {
    case Rotate90: return 90.0;
    case Rotate180: return 180.0;
    case Rotate270: return 270.0;
    default: return 0.0;  // entry "0", or no entry chosen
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

bool TransformPipeline::LoadCurrentImage(const std::filesystem::path& path) {
  current_.reset();
  DecodeTarget target;
  if (reducedDecoding_ && !previewEnabled_) {
    target = [this](Size fullSize) { return PlanResize(host_.CurrentSettings().Resize, fullSize).scaleTo; };
  }
  std::optional<LoadedImage> loaded = LoadImageFile(path, target, &lastLoadFailure_);
  if (!loaded) {
    host_.EnableTransformControls(false);
    return false;
  }
  current_ = std::move(loaded->image);
  // A GIF frame's place on its canvas, or a PNG's oFFs, would make the crop count from the
  // canvas: every step works on the picture's own pixels.
  current_->page(Magick::Geometry(0, 0, 0, 0));
  ConvertCmykToSrgb(*current_);
  currentFullSize_ = loaded->fullSize;
  host_.ImageLoaded();
  host_.EnableTransformControls(true);
  RunPipeline(FromResize);
  return true;
}

void TransformPipeline::RunPipeline(PipelineStage from) {
  if (from == FromResize) {
    if (!current_) return;
    resized_ = IndependentCopy(*current_);
    ResizeStep(*resized_, host_.CurrentSettings());
  }
  if (from <= FromBorder) {
    if (!resized_) return;
    bordered_ = IndependentCopy(*resized_);
    ApplyBorder(*bordered_, host_.CurrentSettings().Border);
  }
  if (!bordered_) return;
  final_ = IndependentCopy(*bordered_);
  ApplyRotationAndColour(*final_, host_.CurrentSettings());
  if (previewEnabled_) host_.DrawPreview(*final_);
}

void TransformPipeline::ResizeStep(Magick::Image& image, const ConversionSettings& settings) const {
  // Sized from the picture's full size: the current image may have been decoded reduced.
  const Size fullSize = currentFullSize_.width != 0 ? currentFullSize_ : SizeOf(image);
  const ResizePlan plan = PlanResize(settings.Resize, fullSize);
  if (plan.scaleTo) {
    ScaleExactly(image, *plan.scaleTo);
  } else if (SizeOf(image) != fullSize) {
    ScaleExactly(image, fullSize);
  }
  if (plan.crop) Crop(image, *plan.crop);
  if (previewEnabled_) {
    if (const std::optional<Size> preview = PreviewSize(SizeOf(image), host_.PreviewBoxSize())) {
      ZoomExactly(image, *preview);
    }
  }
}

}  // namespace kolvane
