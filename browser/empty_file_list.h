#pragma once
// A file list with no items: stands in for the browser until it is shown, keeping the view choice.

#include "browser/file_list_control.h"

namespace kolvane {

class EmptyFileList : public FileListControl {
 public:
  std::size_t Count() const override { return 0; }
  std::string PathAt(std::size_t) const override { return {}; }
  void RemoveAllItems() override {}
  void ShowFolder(const std::string&) override {}
  void SetView(int viewButtonId) override;
  int CurrentViewButton() const override { return view_; }
  void SetFileListener(FileListener*) override {}

 private:
  int view_ = 0;
};

}  // namespace kolvane
