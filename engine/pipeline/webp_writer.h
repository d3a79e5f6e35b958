#pragma once
// The WebP encoder, over libwebp: lossy WebP at the Quality value, alpha kept, the metadata that
// the Metadata choice keeps (EXIF, XMP, ICC) in the container's chunks.

#include <string>

#include "engine/pipeline/output_samples.h"

namespace kolvane {

// The largest side a WebP picture may have.
inline constexpr std::size_t kWebpMaxSide = 16383;

// Encodes the samples at `quality` held to 0..100 with libwebp's default method (4), alpha kept
// as libwebp keeps it by default (losslessly compressed), and returns the file's bytes. Throws
// std::runtime_error for an error of libwebp.
std::string EncodeWebp(const OutputSamples& samples, const CarriedMetadata& metadata, int quality);

}  // namespace kolvane
