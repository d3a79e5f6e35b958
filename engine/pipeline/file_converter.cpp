/*
 * Converts one file to output bytes in memory through a TransformPipeline set up for a single
 * fixed run: load or adopt the picture, apply the transforms, then encode with the size limit. All
 * entry points go through Convert. An abandon that says yes gives nullopt, a failed load gives
 * Unreadable, and a thrown error gives Failed with its text.
 */
#include "engine/pipeline/file_converter.h"

#include "engine/decode/image_library.h"
#include "engine/pipeline/output_encoder.h"
#include "engine/pipeline/transform_pipeline.h"
#include "settings/output_format.h"

#include <string>
#include <utility>

namespace kolvane {

namespace {

// Example: a 70000-byte JPEG over a limit of 50000 reads "70000 bytes at the lowest quality, over
// the limit of 50000 bytes".
std::string OverSizeLimitText(std::size_t bytes, int limit, const OutputFormatTraits& format) {
  const std::string over = ", over the limit of " + std::to_string(limit) + " bytes";
  if (!format.hasQuality) return std::to_string(bytes) + " bytes" + over + " (a lossless format has no quality to lower)";
  return std::to_string(bytes) + " bytes at the lowest quality" + over;
}

}  // namespace

ConvertedJpeg ConvertToJpeg(const std::string& input, const ConversionSettings& settings,
                            const JpegParameters& jpeg) {
  // An empty abandon never says stop, so the optional always holds a value here.
  return *ConvertToJpegUnlessAbandoned(input, settings, jpeg, {});
}

namespace {

// Loads (or, given one, takes) the picture, runs the transforms and encodes the final picture.
std::optional<ConvertedJpeg> Convert(const std::string& input, std::optional<RunDecode> decoded,
                                     const ConversionSettings& settings, const JpegParameters& jpeg,
                                     const std::function<bool()>& abandon) {
  ConvertedJpeg converted;
  try {
    TransformPipeline pipeline;
    pipeline.SetPreviewEnabled(false);
    pipeline.SetReducedDecoding(true);  // the settings are fixed for this file
    pipeline.SetStagesKept(false);
    const OutputFormatTraits& format = TraitsOfFormat(jpeg.OutputFormat);
    pipeline.SetAlphaKept(format.hasAlpha);
    if (abandon) pipeline.SetStop({abandon, abandon});
    // A decoded picture is adopted and counts as loaded; only reading from the path can fail.
    const bool loaded = decoded ? (pipeline.AdoptCurrentImage(std::move(*decoded), settings), true)
                                : pipeline.LoadCurrentImage(input, settings);
    // Checked before the load result, so a read cut short by abandon is not reported as
    // Unreadable.
    if (pipeline.StoppedAt()) return std::nullopt;
    if (!loaded) {
      converted.status = ConvertedJpeg::Status::Unreadable;
      converted.reason = pipeline.LastLoadFailure();
      return converted;
    }
    if (abandon && abandon()) return std::nullopt;
    // A picture read here is the pipeline's alone, and let go of as it is encoded; one handed in
    // may share its pixels with the one who read it.
    FittedJpeg encoded =
        decoded ? EncodeOutput(*pipeline.FinalImage(), jpeg) : EncodeHandedOverOutput(pipeline.TakeFinalImage(), jpeg);
    converted.bytes = std::move(encoded.bytes);
    converted.quality = encoded.quality;
    // The size in the text is that of the bytes kept, the encode at the lowest quality.
    if (encoded.overLimit) converted.overSizeLimit = OverSizeLimitText(converted.bytes.size(), jpeg.MaxBytes, format);
    converted.status = ConvertedJpeg::Status::Ready;
    converted.damage = pipeline.CurrentImageDamage();
  } catch (const std::exception& error) {
    // An operation given up on may fail on its way out: not the file's fault.
    if (abandon && abandon()) return std::nullopt;
    converted.status = ConvertedJpeg::Status::Failed;
    // Reached only when abandon has not said stop, so a real library error is reported with its
    // text.
    converted.reason = LibraryErrorText(error.what());
  } catch (...) {
    // An exception not derived from std::exception carries no text to report.
    converted.status = ConvertedJpeg::Status::Failed;
    converted.reason = "unknown error";
  }
  return converted;
}

}  // namespace

std::optional<ConvertedJpeg> ConvertToJpegUnlessAbandoned(const std::string& input,
                                                          const ConversionSettings& settings,
                                                          const JpegParameters& jpeg,
                                                          const std::function<bool()>& abandon) {
  return Convert(input, std::nullopt, settings, jpeg, abandon);
}

std::optional<ConvertedJpeg> ConvertDecodedUnlessAbandoned(RunDecode decoded, const ConversionSettings& settings,
                                                           const JpegParameters& jpeg,
                                                           const std::function<bool()>& abandon) {
  // An empty path, because Convert reads no file when it is given a decoded picture.
  return Convert(std::string(), std::move(decoded), settings, jpeg, abandon);
}

}  // namespace kolvane
