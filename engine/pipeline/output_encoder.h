#pragma once
// The one entry point that turns a finished picture into the bytes of its output file, in the
// format the parameters choose (JPEG, WebP, AVIF or PNG), within the size limit where the format
// has a quality to lower.

#include <Magick++.h>

#include "engine/pipeline/jpeg_writer.h"
#include "settings/jpeg_parameters.h"

namespace kolvane {

// JPEG: EncodeJpegWithin. WebP and AVIF: encoded at parameters.Compress, lowered by the same
// search until the file keeps within parameters.MaxBytes. PNG has no quality: it is encoded once
// (quality 0), and marked over the limit when it does not keep within it. Metadata follows
// parameters.Metadata as far as the format carries it. Throws std::runtime_error or the image
// library's errors.
FittedJpeg EncodeOutput(const Magick::Image& image, const JpegParameters& parameters);

// As EncodeOutput, for the last use of a picture whose pixels no other picture shares: a JPEG
// encoder gives them back to the system as it reads them (see EncodeHandedOverJpegWithin).
FittedJpeg EncodeHandedOverOutput(Magick::Image picture, const JpegParameters& parameters);

}  // namespace kolvane
