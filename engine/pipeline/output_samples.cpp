/*
 * Turns a finished picture into interleaved 8-bit RGB or RGBA rows for the non-JPEG writers, and
 * picks out of the kept metadata what those writers embed. ExportOutputSamples checks the size,
 * converts to sRGB when the picture is neither sRGB nor grey, then exports. CarriedMetadataOf
 * takes the first EXIF, XMP and RGB ICC profile in the order kept.
 */
#include "engine/pipeline/output_samples.h"

#include <strings.h>

#include <stdexcept>

#include "engine/decode/colour_management.h"
#include "engine/decode/exif_block.h"

namespace kolvane {
namespace {

constexpr std::string_view kRgbProfile = "RGB ";

// Profile names compare without regard to case, so "exif" matches "EXIF".
bool NameIs(std::string_view name, std::string_view expected) {
  return name.size() == expected.size() && strncasecmp(name.data(), expected.data(), name.size()) == 0;
}

// Grey pictures keep their values in all three channels, so they export as RGB as they are.
bool ExportsAsRgb(MagickCore::ColorspaceType space) {
  return space == MagickCore::sRGBColorspace || space == MagickCore::GRAYColorspace;
}

}  // namespace

OutputSamples ExportOutputSamples(const Magick::Image& image, std::size_t maxSide, std::string_view what) {
  OutputSamples out;
  // Converting below changes only this copy, not the caller's image.
  out.image = image;
  out.width = image.columns();
  out.height = image.rows();
  const std::string encoder = std::string(what) + " encoder: ";
  if (out.width == 0 || out.height == 0) throw std::runtime_error(encoder + "the image is empty");
  if (out.width > maxSide || out.height > maxSide)
    throw std::runtime_error(encoder + std::to_string(out.width) + "x" + std::to_string(out.height) +
                             " pixels exceed the limit of " + std::to_string(maxSide) + " pixels per side");
  if (!ExportsAsRgb(out.image.constImage()->colorspace)) out.image.colorSpace(MagickCore::sRGBColorspace);
  out.alpha = out.image.matte();
  // One sample per channel with no padding: 100 by 50 pixels with alpha take 400 bytes a row,
  // 20,000 in all.
  out.samples.resize(out.RowBytes() * out.height);
  MagickCore::ExceptionInfo* exception = MagickCore::AcquireExceptionInfo();
  const bool exported =
      MagickCore::ExportImagePixels(out.image.constImage(), 0, 0, out.width, out.height, out.alpha ? "RGBA" : "RGB",
                                    MagickCore::CharPixel, out.samples.data(), exception) != MagickCore::MagickFalse;
  // The reason is copied out before the exception info is destroyed.
  const std::string reason = exception->reason != nullptr ? exception->reason : "unknown error";
  MagickCore::DestroyExceptionInfo(exception);
  if (!exported) throw std::runtime_error(encoder + "cannot read the pixels: " + reason);
  return out;
}

CarriedMetadata CarriedMetadataOf(const KeptMetadata& kept) {
  CarriedMetadata carried;
  carried.comment = kept.Comment();
  for (const auto& [name, bytes] : kept.Profiles()) {
    // Only the first profile of each kind counts; an ICC profile describing any other colour space
    // is left out.
    if (NameIs(name, "EXIF") && carried.exif.empty()) carried.exif = ExifWithoutHeader(bytes);
    else if (NameIs(name, "XMP") && carried.xmp.empty()) carried.xmp = bytes;
    else if (NameIs(name, "ICC") && carried.icc.empty() && IccColourSpace(bytes) == kRgbProfile) carried.icc = bytes;
  }
  return carried;
}

}  // namespace kolvane
