#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kolvane {

// Every extension in lower case with its dot, each followed by ";". The last line is camera RAW
// (engine/decode/raw_reader.h).
inline constexpr std::string_view SupportedExtensions =
    ".gif;.bmp;.fpx;.jpg;.jpeg;.pcd;.pcl;.pcx;.psd;.pict;.png;.tif;.tiff;.tga;.sgi;"
    ".webp;.heic;.heif;.avif;.jp2;.j2k;"
    ".cr2;.cr3;.nef;.arw;.dng;.orf;.rw2;.raf;.pef;";

// True when the file name's extension, lower-cased, is one of SupportedExtensions, matched as
// the first occurrence in the list followed by ";" (so ".jpe" and ".pic" are not supported).
bool IsSupportedImage(std::string_view path);

// Appends the supported images of `folder` to `list`, in name order; with `recursive`, the images
// of each sub-folder stand where the sub-folder is met (depth first). Hidden files and folders
// (names beginning with ".") are left out. A folder that cannot be read adds nothing. Symbolic links to folders are not followed, so a link cycle cannot loop.
void EnumerateImages(const std::string& folder, bool recursive, std::vector<std::string>& list);

}  // namespace kolvane
