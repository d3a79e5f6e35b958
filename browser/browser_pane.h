#pragma once
// The browser area of the main window: a splitter with the folder tree on the left and the file
// list on the right, over one shell namespace. The bar starts in the middle, can be dragged, and
// goes back to the middle on a double-click; each pane keeps a few pixels at least. When the area
// grows or shrinks, the file list takes most of the change and the tree the rest.

#include <QSplitter>

#include <string>
#include <vector>

#include "platform/shell_namespace.h"

namespace kolvane {

class FileList;
class FolderListener;
class FolderTree;

class BrowserPane : public QSplitter {
  Q_OBJECT
 public:
  // Covers `area` of `window` (in its client coordinates).
  BrowserPane(const QRect& area, QWidget* window, ShellNamespace shell = ShellNamespace::FromEnvironment());

  FolderTree& Tree() { return *tree_; }
  FileList& Files() { return *files_; }

  // Puts the panes in `placeholder`'s place in the keyboard order.
  void TakeTabPlace(QWidget* placeholder);
  // Registers the tree's listener and fills the tree, which selects and reports its first folder.
  void Initialise(FolderListener& listener);
  // Browses to `folder` and selects those of `files` (paths in it) that the list shows, focusing
  // the first of them; returns the others.
  std::vector<std::string> ShowFolderWithFiles(const std::string& folder, const std::vector<std::string>& files);
  // Reads the folders in the tree and the folder shown again (F5).
  void Refresh();
  // The left pane gets half the width (rounded down), the right pane what the bar leaves.
  void CentreBar();

 protected:
  QSplitterHandle* createHandle() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The tree's width at the area's width when the bar was last put somewhere; resizes follow from
  // it, so that they add up to nothing when the area comes back to that width.
  struct BarPlace {
    int areaWidth = 0;
    int treeWidth = 0;
  };
  void RememberBarPlace();

  BarPlace barPlace_;
  ShellNamespace shell_;
  FolderTree* tree_;
  FileList* files_;
};

}  // namespace kolvane
