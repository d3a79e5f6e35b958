#pragma once
// How the folder tree and the file list report to the main window.

#include <string>

namespace kolvane {

class FolderListener {
 public:
  virtual ~FolderListener() = default;
  // A folder became selected in the tree. `folderItem` is its namespace item (an absolute path;
  // empty for the root), `folderPath` its file-system path (empty when it has none).
  virtual void OnFolderSelected(const std::string& folderItem, const std::string& folderPath) = 0;
};

class FileListener {
 public:
  virtual ~FileListener() = default;
  // A file of the list gained the focus.
  virtual void OnFileFocused(const std::string& filePath) = 0;
};

}  // namespace kolvane
