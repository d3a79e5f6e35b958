/*
 * Filters paths by extension against SupportedExtensions and gathers matching files from a folder
 * tree: IsSupportedImage lower-cases what follows the last dot of the name after the last "/", and
 * EnumerateImages walks ListFolder's entries, recursing into folders when asked.
 */
#include "engine/decode/supported_images.h"

#include "platform/file_system.h"
#include "platform/text.h"

namespace kolvane {

namespace {

std::string_view FileNamePart(std::string_view path) {
  const std::size_t separator = path.find_last_of('/');
  return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

}  // namespace

bool IsSupportedImage(std::string_view path) {
  const std::string_view name = FileNamePart(path);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  std::string extension(name.substr(dot));
  LowerCaseInPlace(extension);
  // find gives the first occurrence only, and the following ";" must end it there: ".jpe" first
  // matches inside ".jpeg" and ".pic" inside ".pict", so both are rejected; checking found before
  // after keeps npos plus a size from being used.
  const std::size_t found = SupportedExtensions.find(extension);
  const std::size_t after = found + extension.size();
  return found != std::string_view::npos && after < SupportedExtensions.size() && SupportedExtensions[after] == ';';
}

void EnumerateImages(const std::string& folder, bool recursive, std::vector<std::string>& list) {
  // Hidden files and folders (names beginning with ".") are left out, as the browser leaves them out.
  for (const FolderEntry& entry : ListFolder(folder, /*includeHidden=*/false)) {
    const std::string full = JoinPath(folder, entry.name);
    if (entry.isFolder) {
      if (recursive) EnumerateImages(full, true, list);
    } else if (IsSupportedImage(full)) {
      list.push_back(full);
    }
  }
}

}  // namespace kolvane
