#pragma once
// Reading one input file safely: regular files only, the name taken literally, the format decided
// by the content among the allowed coders, only the first frame decoded.

#include <Magick++.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/decode/geometry.h"
#include "engine/decode/heif_reader.h"
#include "engine/decode/reduced_picture.h"

namespace kolvane {

// Larger files are refused before anything is read: above what a camera picture or a scanned TIFF
// takes, and far below what a file that only claims to be an image (a sparse file) could make us do.
constexpr std::uint64_t kMaxInputFileBytes = std::uint64_t{2} << 30;

struct LoadedImage {
  Magick::Image image;
  Size fullSize;  // the picture's size in the file (upright when turned); larger than image when decoded reduced
  bool turned = false;  // it was stored sideways or mirrored and has been turned upright
  // Empty for a sound file; else why the picture may be incomplete or wrong: the file ends early
  // or its decoder met damaged data, and filled in what it could not read.
  std::string damage;
  // Drawn from a smaller picture the file carries for previews (EmbeddedThumbnails::UsedWhenLargeEnough),
  // not from its primary picture: good for a look at it, not for what a run writes.
  bool fromEmbeddedThumbnail = false;
};

// Whether a picture stored sideways or mirrored with a recorded orientation (EXIF, a TIFF's tag)
// is turned upright as it is read, or given as stored (its orientation tag kept).
enum class LoadOrientation { Upright, AsStored };
constexpr LoadOrientation OrientationChosen(bool upright) {
  return upright ? LoadOrientation::Upright : LoadOrientation::AsStored;
}

// Given the picture's full size (upright when it is turned), the size it will be scaled down to
// next (or nullopt when it is not reduced). A PNG or JPEG may then be decoded straight to that size, as the library's reader and
// its plain scale (ScaleImage) would make it; a JPEG the library reads itself is decoded at a
// reduced DCT scale that is still at least that size.
using DecodeTarget = std::function<std::optional<Size>(Size fullSize)>;

struct LoadFailure {
  std::string reason;
  bool abandoned = false;  // KeepGoing said stop: the file may well be readable
};

// The picture's size as a PNG's header, an extended WebP's canvas or a HEIF file's boxes declare
// it, read from the bytes without the image library (whose ping of an animation draws its frames);
// nullopt for other files.
std::optional<Size> SizeInHeader(std::string_view bytes);

// Reads the first frame of the file, straight from a mapping of it: only the parts the decoder
// touches are read (the first page of a multi-page TIFF, not the rest). Warnings of the library
// never fail a load; a file that is not a regular file, cannot be opened, is not one of the
// supported formats, is too large (in bytes, or in the size its header declares, checked before
// anything is decoded), or yields no picture (0 x 0) fails with a reason. A file that ends early
// or holds damaged data gives what its decoder made of it, with the damage noted; a PNG whose
// chunks run past its end is never shown to a decoder as it is, only up to its last whole chunk. A decode asks
// `keepGoing`, when given, every few rows (the library's coders as they report their rows), and is
// abandoned when it says stop.
// A picture turned upright is turned before anything else sees it, and its target asked with the
// upright size: a reduced decode of a sideways picture keeps the detail the upright one asks for.
// HEIC and AVIF files are read by libheif (heif_reader.h), which turns them as their boxes say;
// with `thumbnails` allowed, a preview may come from the file's own thumbnail picture when it
// covers the target.
std::optional<LoadedImage> LoadImageFile(const std::filesystem::path& path,
                                         const DecodeTarget& target = {},
                                         LoadFailure* failure = nullptr,
                                         const KeepGoing& keepGoing = {},
                                         LoadOrientation orientation = LoadOrientation::Upright,
                                         EmbeddedThumbnails thumbnails = EmbeddedThumbnails::Ignored);

}  // namespace kolvane
