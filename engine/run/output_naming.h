#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "settings/conversion_settings.h"

namespace kolvane {

inline constexpr std::string_view kOutputExtension = ".jpg";
// The running index of the first file of a run.
inline constexpr std::uint64_t kFirstRunIndex = 1;

// The file-name part of a path (after its last "/") without its extension (from the last
// "." on). "photo" stays whole; ".png" gives an empty base.
std::string BaseName(std::string_view inputPath);

// The output file name without folder and extension: prefix, the pattern of base name and running
// index chosen by `Name`, suffix. An index is written in decimal without padding.
std::string BuildOutputName(std::string_view inputPath, std::uint64_t index, const FileNamesGroup& names);

// The output path: folder, "/", name and ".jpg". The folder is used exactly as given.
std::string BuildOutputPath(std::string_view outputFolder, std::string_view name);

// The folder a run writes into: the output folder setting, or the browsed folder when it is empty.
std::string RunOutputFolder(const FileNamesGroup& names, std::string_view browsedFolder);

// A prefix or suffix that holds "/" would place outputs outside the output folder; such naming is
// refused before a run. Returns the message to show, or an empty text when the naming is fine.
std::string CheckNamingSettings(const FileNamesGroup& names);

}  // namespace kolvane
