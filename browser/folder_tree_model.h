#pragma once
// The folders of the namespace as a tree that grows as it is opened: the top level is read once,
// when asked; each folder's sub-folders are read at the folder's first expansion. Until a folder is
// read, whether it can be opened comes from the namespace's has-sub-folders attribute, asked once
// per folder when a view first wants to know; a folder read and found empty loses its expand
// button. The folders read, and the one shown in the file list, follow changes on disk: their
// sub-folders are read again (a few times a second at most) and keep the items still there.

#include <QAbstractItemModel>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "browser/folder_watch.h"
#include "browser/shell_icons.h"
#include "platform/shell_namespace.h"

namespace kolvane {

class FolderTreeModel : public QAbstractItemModel {
  Q_OBJECT
 public:
  FolderTreeModel(const ShellNamespace& shell, ShellIcons& icons, QObject* parent = nullptr);
  ~FolderTreeModel() override;

  // Reads the namespace's top level; does nothing the second time.
  void ReadTopLevel();
  // The namespace item (absolute path) of a tree index.
  std::string ItemAt(const QModelIndex& index) const;
  // Whether the folder's sub-folders have been read.
  bool IsRead(const QModelIndex& index) const;
  // The folder the file list shows (a namespace item), whose sub-folders are watched as well.
  void SetShownFolder(const std::string& item);
  // Reads the sub-folders of these folders (namespace items) again, wherever the tree holds them:
  // new ones are added and gone ones removed, the others stay as they are; a folder not read yet
  // asks again whether it has any.
  void Refresh(const std::set<std::string>& items);
  // Refreshes every folder read and the one shown (F5).
  void RefreshAll();

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool hasChildren(const QModelIndex& parent = {}) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

 private:
  struct Node;

  Node* NodeOf(const QModelIndex& index) const;
  QModelIndex IndexOf(const Node& node) const;
  void ReadChildren(Node& node, const QModelIndex& index);
  void ReadChildrenAgain(Node& node);
  QIcon IconOf(const Node& node) const;
  void UpdateWatch();
  void FolderChanged(const std::set<std::string>& folders);

  const ShellNamespace& shell_;
  ShellIcons& icons_;
  std::unique_ptr<Node> root_;
  std::string shownFolder_;
  FolderWatch* watch_;
};

}  // namespace kolvane
