#pragma once
// The AVIF encoder, over libheif with its aom AV1 encoder: lossy AVIF at the Quality value, alpha
// kept, the metadata that the Metadata choice keeps (EXIF, XMP, ICC).

#include <string>

#include "engine/pipeline/output_samples.h"

namespace kolvane {

// AV1's largest frame side.
inline constexpr std::size_t kAvifMaxSide = 65536;

// Encodes the samples at `quality` held to 0..100 (4:2:0, 8 bits) and returns the file's bytes. A
// picture that records an orientation (one kept as stored) gets it as the file's transform.
// Throws std::runtime_error when the library has no AV1 encoder or reports an error.
std::string EncodeAvif(const OutputSamples& samples, const CarriedMetadata& metadata, int quality);

}  // namespace kolvane
