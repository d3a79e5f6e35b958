#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/atomic_file.h"
#include "settings/conversion_settings.h"

namespace kolvane {

// The running index of the first file of a run.
inline constexpr std::uint64_t kFirstRunIndex = 1;

// The file-name part of a path (after its last "/") without its extension (from the last
// "." on). "photo" stays whole; ".png" gives an empty base.
std::string BaseName(std::string_view inputPath);

// The running index in decimal, padded with leading zeros to `digits` (0 or fewer: no padding), so
// that names sort in run order; an index longer than that is written whole.
std::string IndexText(std::uint64_t index, int digits);

// The output file name without folder and extension: prefix, the pattern of base name and running
// index chosen by `Name`, suffix. The index is padded to `IndexDigits`.
std::string BuildOutputName(std::string_view inputPath, std::uint64_t index, const FileNamesGroup& names);

// The folders between `root` and the file `input` listed below it ("a/b" for root/a/b/p.png); empty
// for a file directly in `root`, or not below it, or when `root` is empty. `input` is spelled as
// a listing of `root` spells it (root, "/", names).
std::string FolderBelow(std::string_view root, std::string_view input);

// The folder the output of `input` goes into: `outputFolder`, or with KeepFolders the folder below
// it that mirrors where `input` lies below `inputRoot` (the folder a run lists; empty for a file
// given on its own). The folders below are real folder names of a listing: never "." or "..".
std::string OutputFolderOf(std::string_view outputFolder, std::string_view inputRoot, std::string_view input,
                           const FileNamesGroup& names);

// The output path: folder, "/", name and the extension of the output format (an
// OutputFormatIndex: ".jpg", ".webp", ".avif", ".png"). The folder is used exactly as given.
std::string BuildOutputPath(std::string_view outputFolder, std::string_view name, int outputFormat);

// With KeepFolders, leaves out of `files` (listed from `listedFolder`) those inside `outputFolder`
// when it lies below `listedFolder`: they are outputs of an earlier run, which each run would
// otherwise convert again one folder deeper. The folders are compared as the disk knows them.
void LeaveOutOutputFolder(std::vector<std::string>& files, const std::string& listedFolder,
                          const std::string& outputFolder, const FileNamesGroup& names);

// Makes the missing folders below the output folder that `output` is to be written into (with
// KeepFolders); nothing otherwise. A folder that cannot be made makes the write fail.
void MakeFoldersFor(const std::string& output, const FileNamesGroup& names);

// What the naming asks of an output once it is written: with KeepDate it gets the modification
// time of `input`, set on the file that was written (`written.file`, else `output`). False when the
// time could not be set.
bool FinishWrittenOutput(const std::string& input, const std::string& output, const WriteResult& written,
                         const FileNamesGroup& names);

// The folder a run writes into: the output folder setting, or the browsed folder when it is empty.
std::string RunOutputFolder(const FileNamesGroup& names, std::string_view browsedFolder);

// A prefix or suffix that holds "/" would place outputs outside the output folder; such naming is
// refused before a run. Returns the message to show, or an empty text when the naming is fine.
std::string CheckNamingSettings(const FileNamesGroup& names);

}  // namespace kolvane
