#include "browser/folder_tree_model.h"


#include <algorithm>
#include <optional>

#include "platform/ui/byte_text.h"

namespace kolvane {

struct FolderTreeModel::Node {
  ShellItem item;
  Node* parent = nullptr;
  int row = 0;
  std::vector<std::unique_ptr<Node>> children;
  bool read = false;
  mutable std::optional<bool> hasSubFolders;  // asked of the namespace once, when first wanted
};

FolderTreeModel::FolderTreeModel(const ShellNamespace& shell, ShellIcons& icons, QObject* parent)
    : QAbstractItemModel(parent), shell_(shell), icons_(icons), root_(std::make_unique<Node>()) {
  root_->item.attributes = ShellFolder;
}

FolderTreeModel::~FolderTreeModel() = default;

FolderTreeModel::Node* FolderTreeModel::NodeOf(const QModelIndex& index) const {
  return index.isValid() ? static_cast<Node*>(index.internalPointer()) : root_.get();
}

void FolderTreeModel::ReadTopLevel() {
  if (!root_->read) ReadChildren(*root_, {});
}

std::string FolderTreeModel::ItemAt(const QModelIndex& index) const { return NodeOf(index)->item.path; }

bool FolderTreeModel::IsRead(const QModelIndex& index) const { return NodeOf(index)->read; }

QModelIndex FolderTreeModel::index(int row, int column, const QModelIndex& parent) const {
  const Node* node = NodeOf(parent);
  if (column != 0 || row < 0 || row >= static_cast<int>(node->children.size())) return {};
  return createIndex(row, 0, node->children[row].get());
}

QModelIndex FolderTreeModel::parent(const QModelIndex& child) const {
  if (!child.isValid()) return {};
  const Node* parent = NodeOf(child)->parent;
  return parent == root_.get() ? QModelIndex() : createIndex(parent->row, 0, const_cast<Node*>(parent));
}

int FolderTreeModel::rowCount(const QModelIndex& parent) const {
  return parent.column() > 0 ? 0 : static_cast<int>(NodeOf(parent)->children.size());
}

int FolderTreeModel::columnCount(const QModelIndex&) const { return 1; }

Qt::ItemFlags FolderTreeModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

QVariant FolderTreeModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const Node& node = *NodeOf(index);
  if (role == Qt::DisplayRole) return FromBytes(node.item.displayName);
  if (role == Qt::DecorationRole) return IconOf(node);
  return {};
}

QIcon FolderTreeModel::IconOf(const Node& node) const {
  const ShellPlaces& places = shell_.Places();
  const std::string& path = node.item.path;
  ShellIcons::FolderKind kind = ShellIcons::FolderKind::Folder;
  if (node.parent == root_.get() && path == places.home) {
    kind = ShellIcons::FolderKind::Home;
  } else if (path == "/" || std::find(places.volumes.begin(), places.volumes.end(), path) != places.volumes.end()) {
    kind = ShellIcons::FolderKind::Drive;
  }
  return icons_.FolderIcon(kind, node.item.IsLink());
}

bool FolderTreeModel::hasChildren(const QModelIndex& parent) const {
  const Node& node = *NodeOf(parent);
  if (node.read) return !node.children.empty();
  if (!node.hasSubFolders) node.hasSubFolders = shell_.HasSubFolders(node.item.path);
  return *node.hasSubFolders;
}

// The top level is read by ReadTopLevel only, so that a view never reads it on its own.
bool FolderTreeModel::canFetchMore(const QModelIndex& parent) const {
  return parent.isValid() && !NodeOf(parent)->read;
}

void FolderTreeModel::fetchMore(const QModelIndex& parent) {
  if (canFetchMore(parent)) ReadChildren(*NodeOf(parent), parent);
}

void FolderTreeModel::ReadChildren(Node& node, const QModelIndex& index) {
  node.read = true;
  std::vector<ShellItem> folders = shell_.Enumerate(node.item.path, ShellContents::Folders);
  if (folders.empty()) {
    // The expand button goes: the view asks hasChildren again.
    if (index.isValid()) emit dataChanged(index, index);
    return;
  }
  beginInsertRows(index, 0, static_cast<int>(folders.size()) - 1);
  node.children.reserve(folders.size());
  for (ShellItem& folder : folders) {
    auto child = std::make_unique<Node>();
    child->item = std::move(folder);
    child->parent = &node;
    child->row = static_cast<int>(node.children.size());
    node.children.push_back(std::move(child));
  }
  endInsertRows();
}

}  // namespace kolvane
