#pragma once
// What the main window asks of the file list: the folder it shows, its view, and its selection
// (read whole when "Convert Selection" starts).

#include <string>

#include "engine/run/selected_files.h"

namespace kolvane {

class FileListener;

class FileListControl : public SelectedFiles {
 public:
  // The view button ids 1037..1040 stand for the four views.
  virtual void RemoveAllItems() = 0;
  virtual void ShowFolder(const std::string& folderItem) = 0;
  // Chooses the view by its button id; any other id chooses "Details".
  virtual void SetView(int viewButtonId) = 0;
  virtual int CurrentViewButton() const = 0;
  virtual void SetFileListener(FileListener* listener) = 0;
};

}  // namespace kolvane
