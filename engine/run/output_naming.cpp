#include "engine/run/output_naming.h"

namespace kolvane {

namespace {
constexpr char kForbiddenInNames = '/';
}

std::string BaseName(std::string_view inputPath) {
  // Only "/" separates folders here; a backslash is part of a file's name.
  const std::size_t separator = inputPath.find_last_of('/');
  std::string_view name = separator == std::string_view::npos ? inputPath : inputPath.substr(separator + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos) name = name.substr(0, dot);
  return std::string(name);
}

std::string BuildOutputName(std::string_view inputPath, std::uint64_t index, const FileNamesGroup& names) {
  const std::string base = BaseName(inputPath);
  const std::string number = std::to_string(index);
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

std::string BuildOutputPath(std::string_view outputFolder, std::string_view name) {
  std::string path(outputFolder);
  path += '/';
  path += name;
  path += kOutputExtension;
  return path;
}

std::string RunOutputFolder(const FileNamesGroup& names, std::string_view browsedFolder) {
  return names.Folder.empty() ? std::string(browsedFolder) : names.Folder;
}

std::string CheckNamingSettings(const FileNamesGroup& names) {
  if (names.Prefix.find(kForbiddenInNames) != std::string::npos ||
      names.Suffix.find(kForbiddenInNames) != std::string::npos) {
    return "The prefix and the suffix of the output names cannot contain \"/\": the converted files would "
           "not be placed in the output folder.";
  }
  return {};
}

}  // namespace kolvane
