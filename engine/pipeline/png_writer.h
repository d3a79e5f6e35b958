#pragma once
// The PNG encoder, over libpng: 8-bit RGB or RGBA, zlib's default level with libpng's adaptive
// filters, the metadata that the Metadata choice keeps (eXIf, XMP in iTXt, iCCP, the comment)
// and the picture's resolution (pHYs).

#include <string>

#include "engine/pipeline/output_samples.h"

namespace kolvane {

// PNG's largest side (a 31-bit count).
inline constexpr std::size_t kPngMaxSide = 0x7FFFFFFF;

// Encodes the samples and returns the file's bytes. PNG is lossless: there is no quality.
// Throws std::runtime_error for an error of libpng.
std::string EncodePng(const OutputSamples& samples, const CarriedMetadata& metadata);

}  // namespace kolvane
