#pragma once
// Camera RAW files (CR2, CR3, NEF, ARW, DNG, ORF, RW2, RAF, PEF) read through LibRaw: the sensor's
// data developed with the camera's white balance into 8-bit sRGB. Most of these formats are TIFF
// inside, where the image library would find only a small preview: they are known by extension.

#include <cstddef>
#include <optional>
#include <string_view>

#include "engine/decode/geometry.h"
#include "engine/decode/image_loader.h"
#include "engine/decode/reduced_picture.h"

namespace kolvane {

// Whether the file name's extension (any case) is that of a camera RAW format.
bool IsCameraRawName(std::string_view path);

// The developed picture's size as the file declares it, upright by the camera's orientation when
// `orientation` says so; nullopt when LibRaw does not take the file (DevelopCameraRaw says why).
std::optional<Size> CameraRawSize(std::string_view bytes, LoadOrientation orientation);

// What developing a RAW holds for each pixel of its full size besides the image library's
// picture: the sensor data (a 16-bit sample), LibRaw's picture (four 16-bit channels) and its
// 8-bit output.
inline constexpr std::size_t kRawDevelopBytesPerPixel = 2 + 4 * 2 + 3;

// Develops the RAW `bytes`: the camera's white balance, sRGB, 8 bits a channel, turned upright by
// the camera's orientation (LibRaw's flip) unless `orientation` keeps it as stored. When `target`
// asks for at most half the full size on both sides, the sensor's 2 x 2 cells are taken as one
// pixel (half the size, no demosaicing). Data LibRaw could not read (the file ends early) leaves
// the picture as far as it got, with `damage` saying so. Throws std::runtime_error with the reason when the file
// cannot be developed (not a RAW LibRaw knows, damaged data, beyond the memory allowed); nullopt
// when `keepGoing` said stop.
std::optional<LoadedImage> DevelopCameraRaw(std::string_view bytes, const DecodeTarget& target,
                                            const KeepGoing& keepGoing, LoadOrientation orientation);

}  // namespace kolvane
