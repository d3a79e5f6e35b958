/*
 * Picks the writer for the chosen output format: JPEG goes straight to EncodeJpegWithin, and every
 * other format is first exported as sRGB samples, with the metadata KeptMetadata keeps and the
 * format can carry. PNG is encoded once and only flagged when over the limit. WebP and AVIF are
 * encoded at the set quality and handed to FitQualityWithin only when that first file is too
 * large. The samples must be made before KeptMetadata, whose views point into the samples' image.
 */
#include "engine/pipeline/output_encoder.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include "engine/pipeline/avif_writer.h"
#include "engine/pipeline/kept_metadata.h"
#include "engine/pipeline/output_samples.h"
#include "engine/pipeline/png_writer.h"
#include "engine/pipeline/webp_writer.h"
#include "settings/output_format.h"

namespace kolvane {
namespace {

constexpr int kLowestQuality = 1;
constexpr int kHighestQuality = 100;

std::size_t MaxSideOf(OutputFormatIndex format) {
  switch (format) {
    case FormatWebp:
      return kWebpMaxSide;
    case FormatAvif:
      return kAvifMaxSide;
    default:
      return kPngMaxSide;
  }
}

// A limit of 0 or below means no limit: with limit 0 nothing is ever over.
bool OverLimit(std::size_t bytes, int limit) { return limit > 0 && bytes > static_cast<std::size_t>(limit); }

}  // namespace

FittedJpeg EncodeOutput(const Magick::Image& image, const JpegParameters& parameters) {
  const OutputFormatTraits& format = TraitsOfFormat(parameters.OutputFormat);
  if (format.index == FormatJpeg) return EncodeJpegWithin(image, parameters);

  const OutputSamples samples = ExportOutputSamples(image, MaxSideOf(format.index), format.label);
  const KeptMetadata kept(*samples.image.constImage(), parameters.Metadata);
  const CarriedMetadata metadata = format.keepsMetadata ? CarriedMetadataOf(kept) : CarriedMetadata{};
  if (!format.hasQuality) {
    std::string bytes = EncodePng(samples, metadata);
    const bool over = OverLimit(bytes.size(), parameters.MaxBytes);
    return {std::move(bytes), 0, over};
  }
  const std::function<std::string(int)> encode = [&](int quality) {
    return format.index == FormatWebp ? EncodeWebp(samples, metadata, quality) : EncodeAvif(samples, metadata, quality);
  };
  // A quality of 0 is encoded as the lowest the search goes to, as JPEG's is.
  const int setQuality = std::clamp(parameters.Compress, kLowestQuality, kHighestQuality);
  std::string bytes = encode(setQuality);
  if (!OverLimit(bytes.size(), parameters.MaxBytes)) return {std::move(bytes), setQuality, false};
  // Reached only when OverLimit held, so MaxBytes is positive and the cast keeps its value; the
  // first file goes along with its quality.
  return FitQualityWithin(static_cast<std::size_t>(parameters.MaxBytes), setQuality, std::move(bytes), encode);
}

FittedJpeg EncodeHandedOverOutput(Magick::Image picture, const JpegParameters& parameters) {
  if (TraitsOfFormat(parameters.OutputFormat).index == FormatJpeg) {
    return EncodeHandedOverJpegWithin(std::move(picture), parameters);
  }
  // Other formats export samples from the picture as it stands, so nothing is handed over.
  return EncodeOutput(picture, parameters);
}

}  // namespace kolvane
