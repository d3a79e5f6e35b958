#pragma once
// The folders of the namespace as a tree that grows as it is opened: the top level is read once,
// when asked; each folder's sub-folders are read once, at the folder's first expansion, and never
// again. Until a folder is read, whether it can be opened comes from the namespace's
// has-sub-folders attribute, asked once per folder when a view first wants to know; a folder read
// and found empty loses its expand button.

#include <QAbstractItemModel>

#include <memory>
#include <string>
#include <vector>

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
  void ReadChildren(Node& node, const QModelIndex& index);
  QIcon IconOf(const Node& node) const;

  const ShellNamespace& shell_;
  ShellIcons& icons_;
  std::unique_ptr<Node> root_;
};

}  // namespace kolvane
