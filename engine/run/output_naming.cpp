/*
 * Turns an input path and the naming settings into output folders, names and paths, with
 * KeepFolders mirroring the listed tree below the output folder. It also drops an earlier run's
 * outputs from a listing, makes mirrored folders before a write, copies the input's date after it,
 * and refuses a prefix or suffix holding "/".
 */
#include "engine/run/output_naming.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <unordered_map>

#include "settings/output_format.h"

#include "platform/file_system.h"

namespace kolvane {

namespace {
constexpr char kForbiddenInNames = '/';
}

std::string BaseName(std::string_view inputPath) {
  // Only "/" separates folders here; a backslash is part of a file's name.
  const std::size_t separator = inputPath.find_last_of('/');
  std::string_view name = separator == std::string_view::npos ? inputPath : inputPath.substr(separator + 1);
  // The last dot cuts, so "archive.tar.gz" gives "archive.tar".
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) name = name.substr(0, dot);
  return std::string(name);
}

std::string IndexText(std::uint64_t index, int digits) {
  std::string number = std::to_string(index);
  // Worked: index 7 with 3 digits gives "007"; index 1234 with 3 digits stays "1234".
  if (digits > 0 && number.size() < static_cast<std::size_t>(digits))
    number.insert(0, static_cast<std::size_t>(digits) - number.size(), '0');
  return number;
}

std::string BuildOutputName(std::string_view inputPath, std::uint64_t index, const FileNamesGroup& names) {
  const std::string base = BaseName(inputPath);
  const std::string number = IndexText(index, names.IndexDigits);
  std::string name = names.Prefix;
  switch (names.Name) {
    case NameFile: name += base; break;
    case NameFileIndex: name += base + "_" + number; break;
    case NameIndexFile: name += number + "_" + base; break;
    default: break;  // no entry chosen: prefix and suffix alone
  }
  name += names.Suffix;
  return name;
}

std::string BuildOutputPath(std::string_view outputFolder, std::string_view name, int outputFormat) {
  std::string path(outputFolder);
  path += '/';
  path += name;
  path += TraitsOfFormat(outputFormat).extension;
  return path;
}

std::string FolderBelow(std::string_view root, std::string_view input) {
  if (root.empty()) return {};
  const std::string prefix = JoinPath(root, "");
  if (!input.starts_with(prefix)) return {};
  const std::string_view below = input.substr(prefix.size());
  // Only the folders of the remainder are kept: for "a/b/p.png" the last "/" cuts at "a/b"; for
  // "p.png" none is found and the result is empty.
  const std::size_t lastSeparator = below.find_last_of('/');
  return lastSeparator == std::string_view::npos ? std::string() : std::string(below.substr(0, lastSeparator));
}

std::string OutputFolderOf(std::string_view outputFolder, std::string_view inputRoot, std::string_view input,
                           const FileNamesGroup& names) {
  const std::string below = names.KeepFolders ? FolderBelow(inputRoot, input) : std::string();
  // An empty folder below, as for a file directly in the root or with KeepFolders off, leaves the
  // output folder as it is.
  return below.empty() ? std::string(outputFolder) : JoinPath(outputFolder, below);
}

void LeaveOutOutputFolder(std::vector<std::string>& files, const std::string& listedFolder,
                          const std::string& outputFolder, const FileNamesGroup& names) {
  if (!names.KeepFolders) return;
  const std::optional<FileIdentity> output = IdentifyFile(outputFolder);
  // Nothing is left out when the output folder cannot be identified, or when it is the listed
  // folder itself, where every listed file would otherwise be dropped.
  if (!output || output == IdentifyFile(listedFolder)) return;
  // Whether a folder below the listed one is the output folder or inside it, by folder path.
  std::unordered_map<std::string, bool> insideOutput;
  // Walks a folder path upwards one component at a time, comparing each level's identity with the
  // output folder's; each result is remembered by path, so files of one folder share the lookups.
  // For "a/b", "a/b" is checked, then "a", then the empty path ends the walk.
  std::function<bool(const std::string&)> isInside = [&](const std::string& below) -> bool {
    if (below.empty()) return false;
    if (const auto known = insideOutput.find(below); known != insideOutput.end()) return known->second;
    const std::size_t separator = below.find_last_of('/');
    const bool inside = IdentifyFile(JoinPath(listedFolder, below)) == output ||
                        isInside(separator == std::string::npos ? std::string() : below.substr(0, separator));
    insideOutput.emplace(below, inside);
    return inside;
  };
  std::erase_if(files, [&](const std::string& file) { return isInside(FolderBelow(listedFolder, file)); });
}

void MakeFoldersFor(const std::string& output, const FileNamesGroup& names) {
  if (!names.KeepFolders) return;
  const std::string folder = std::filesystem::path(output).parent_path().string();
  // An existing folder is left alone; a failed creation is not reported here.
  if (!folder.empty() && !FolderExists(folder)) CreateFolderPath(folder);
}

bool FinishWrittenOutput(const std::string& input, const std::string& output, const WriteResult& written,
                         const FileNamesGroup& names) {
  if (!names.KeepDate) return true;
  // written.file, when set, names the file the writer produced; otherwise the planned path is
  // used.
  return CopyModificationTime(input, written.file.empty() ? output : written.file.string());
}

std::string RunOutputFolder(const FileNamesGroup& names, std::string_view browsedFolder) {
  return names.Folder.empty() ? std::string(browsedFolder) : names.Folder;
}

std::string CheckNamingSettings(const FileNamesGroup& names) {
  // Only "/" is checked, the one separator that BaseName and FolderBelow split on.
  if (names.Prefix.find(kForbiddenInNames) != std::string::npos ||
      names.Suffix.find(kForbiddenInNames) != std::string::npos) {
    return "The prefix and the suffix of the output names cannot contain \"/\": the converted files would "
           "not be placed in the output folder.";
  }
  return {};
}

}  // namespace kolvane
