#pragma once
// The browser's left pane: the folders of the namespace, read as they are opened, never sorted
// beyond the namespace's own order. A folder that becomes selected is reported to the
// FolderListener with its item and its parsing name. The folders follow changes on disk (see
// FolderTreeModel).

#include <QTreeView>

#include "browser/folder_tree_model.h"
#include "browser/shell_icons.h"
#include "platform/shell_namespace.h"

namespace kolvane {

class FolderListener;

class FolderTree : public QTreeView {
  Q_OBJECT
 public:
  FolderTree(const ShellNamespace& shell, QWidget* parent = nullptr);
  ~FolderTree() override;

  void SetFolderListener(FolderListener* listener) { listener_ = listener; }
  // Fills the top level, then opens and selects its first item, which reports it to the listener.
  void Initialise();
  // Opens the tree down to `folder` (an absolute path) and selects it, which reports it. A folder
  // the tree does not show (a hidden one, or one outside its places) is reported as it is, with
  // the nearest folder above it that the tree shows selected.
  void ShowFolder(const std::string& folder);

  FolderTreeModel& Model() { return *model_; }

 private:
  void ReportSelection(const QItemSelection& selected);
  // Tells the listener, and the model, which watches the folder shown as well.
  void Report(const std::string& item);
  QModelIndex DeepestShownAbove(const std::string& folder);

  ShellIcons icons_;
  FolderTreeModel* model_;
  FolderListener* listener_ = nullptr;
};

}  // namespace kolvane
