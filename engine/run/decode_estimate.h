#pragma once
// A cheap upper estimate of the memory that converting one file takes, from its header alone.

#include <cstddef>
#include <string>

#include "engine/decode/image_loader.h"
#include "settings/conversion_settings.h"

namespace kolvane {

// The decoded picture at the library's 8 bytes a pixel, the file's bytes held while decoding and,
// for a progressive JPEG, the decoder's coefficient buffers. A grey or colour JPEG or a PNG reduced
// while it is decoded counts at the resize target and a few rows of its width (a PNG also its
// picture data inflated at once, where that fits); a JPEG the library
// reads itself (CMYK) at the reduced scale its decoder is asked for (at most twice the resize
// target on each side). A picture turned upright counts twice: the turn makes a new one. A file
// whose header cannot be read is estimated from its size, as is one that declares a picture larger
// than can be read (it is refused before it is decoded); a missing file costs nothing. A HEIF
// picture (HEIC, AVIF) counts libheif's planes and the interleaved copy it makes of them, at the
// picture's own depth, beside the library's picture (at the resize target when there is one).
std::size_t EstimateConversionBytes(const std::string& path, const ResizeGroup& resize,
                                    LoadOrientation orientation = LoadOrientation::Upright);

}  // namespace kolvane
