/*
 * Holds the folder tree as Nodes owned by their parents; an index's internal pointer is its Node,
 * and an invisible root holds the top level. ReadTopLevel reads the top level, and fetchMore reads
 * a folder's sub-folders the first time a view opens it. Until a folder is read, hasChildren asks
 * the namespace once whether it has sub-folders. The FolderWatch covers the folders read and the
 * one shown. When some of them change, Refresh reads the read ones again through
 * ReadChildrenAgain, which keeps the nodes of folders still there, and makes the view ask
 * hasChildren again for the others.
 */
#include "browser/folder_tree_model.h"


#include <algorithm>
#include <optional>

#include "platform/ui/byte_text.h"

namespace kolvane {

// One folder of the tree. Row is its place among its parent's children and has to match it,
// because parent() builds indexes from it.
struct FolderTreeModel::Node {
  ShellItem item;
  Node* parent = nullptr;
  int row = 0;
  std::vector<std::unique_ptr<Node>> children;
  bool read = false;
  mutable std::optional<bool> hasSubFolders;  // asked of the namespace once, when first wanted
};

FolderTreeModel::FolderTreeModel(const ShellNamespace& shell, ShellIcons& icons, QObject* parent)
    : QAbstractItemModel(parent), shell_(shell), icons_(icons), root_(std::make_unique<Node>()),
      watch_(new FolderWatch([this](const std::set<std::string>& folders) { FolderChanged(folders); }, this)) {
  root_->item.attributes = ShellFolder;
}

FolderTreeModel::~FolderTreeModel() = default;

FolderTreeModel::Node* FolderTreeModel::NodeOf(const QModelIndex& index) const {
  // An invalid index stands for the root. A valid index points at a Node that stays alive only
  // until ReadChildrenAgain removes it.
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
  // Top-level nodes have the invalid index as their parent, as Qt expects.
  return parent == root_.get() ? QModelIndex() : createIndex(parent->row, 0, const_cast<Node*>(parent));
}

int FolderTreeModel::rowCount(const QModelIndex& parent) const {
  // By Qt's rule, only column 0 has children.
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
  // The home icon appears only at the top level; the same folder deeper in the tree gets the plain
  // folder icon. "/" and the volumes get the drive icon at any depth.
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
  // Asked once, then cached until Refresh resets it.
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

QModelIndex FolderTreeModel::IndexOf(const Node& node) const {
  return &node == root_.get() ? QModelIndex() : createIndex(node.row, 0, const_cast<Node*>(&node));
}

void FolderTreeModel::ReadChildren(Node& node, const QModelIndex& index) {
  // Read is set before UpdateWatch, so this folder is already in the watched set.
  node.read = true;
  UpdateWatch();
  std::vector<ShellItem> folders = shell_.Enumerate(node.item.path, ShellContents::Folders);
  // Read stays true, so hasChildren now answers false from the empty children.
  if (folders.empty()) {
    // The expand button goes: the view asks hasChildren again.
    if (index.isValid()) emit dataChanged(index, index);
    return;
  }
  // An unread node has no children, so the new rows always start at 0.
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

void FolderTreeModel::SetShownFolder(const std::string& item) {
  // Showing the same folder again leaves the watch as it is.
  if (item == shownFolder_) return;
  shownFolder_ = item;
  UpdateWatch();
}

// The folders read, and the one shown; nodes that are gone take their watches with them.
void FolderTreeModel::UpdateWatch() {
  // Only read nodes are walked into, so the folders of unread ones are not watched.
  std::set<std::string> folders{shell_.ContentsFolder(shownFolder_)};
  std::vector<const Node*> pending{root_.get()};
  while (!pending.empty()) {
    const Node* node = pending.back();
    pending.pop_back();
    if (!node->read) continue;
    folders.insert(shell_.ContentsFolder(node->item.path));
    for (const auto& child : node->children) pending.push_back(child.get());
  }
  watch_->WatchOnly(folders);
}

void FolderTreeModel::FolderChanged(const std::set<std::string>& folders) {
  std::set<std::string> items;
  std::vector<const Node*> pending{root_.get()};
  while (!pending.empty()) {
    const Node* node = pending.back();
    pending.pop_back();
    // Every node is checked, read or not, so an unread folder that changed has its hasSubFolders
    // asked again.
    if (folders.count(shell_.ContentsFolder(node->item.path))) items.insert(node->item.path);
    for (const auto& child : node->children) pending.push_back(child.get());
  }
  Refresh(items);
}

void FolderTreeModel::RefreshAll() {
  // Only read folders and the one shown are read again; a shown folder that has no node matches
  // nothing in Refresh.
  std::set<std::string> items{shownFolder_};
  std::vector<const Node*> pending{root_.get()};
  while (!pending.empty()) {
    const Node* node = pending.back();
    pending.pop_back();
    if (!node->read) continue;
    items.insert(node->item.path);
    for (const auto& child : node->children) pending.push_back(child.get());
  }
  Refresh(items);
}

void FolderTreeModel::Refresh(const std::set<std::string>& items) {
  // The nodes first, then the reading, deepest first: reading a folder again removes only nodes
  // below it, which have had their turn, so no node waiting for its turn is gone.
  std::vector<std::pair<int, Node*>> nodes;  // depth, node
  std::vector<std::pair<int, Node*>> pending{{0, root_.get()}};
  while (!pending.empty()) {
    const auto [depth, node] = pending.back();
    pending.pop_back();
    if (items.count(node->item.path)) nodes.emplace_back(depth, node);
    for (const auto& child : node->children) pending.emplace_back(depth + 1, child.get());
  }
  // Example: nodes at depth 1 and depth 2 are taken in the order depth 2, then depth 1. Nodes of
  // the same depth keep their order of the walk.
  std::stable_sort(nodes.begin(), nodes.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [depth, node] : nodes) {
    if (node->read) {
      ReadChildrenAgain(*node);
    } else if (node != root_.get()) {
      node->hasSubFolders.reset();  // asked again when the view next wants to know
      const QModelIndex index = IndexOf(*node);
      emit dataChanged(index, index);
    }
  }
  // Nodes removed by the reading drop out of the watched set.
  UpdateWatch();
}

// Removes the sub-folders that are gone and adds the new ones where the namespace's order puts
// them; the others keep their nodes, and so what was read below them, expanded and selected.
void FolderTreeModel::ReadChildrenAgain(Node& node) {
  // Taken before any change; only the children move, so the node's own index stays valid.
  const QModelIndex index = IndexOf(node);
  std::vector<ShellItem> folders = shell_.Enumerate(node.item.path, ShellContents::Folders);
  std::set<std::string> now;
  for (const ShellItem& folder : folders) now.insert(folder.path);
  // Called after each removal or insertion so that each child's row matches its place.
  auto renumber = [&node] {
    for (std::size_t row = 0; row < node.children.size(); ++row) node.children[row]->row = static_cast<int>(row);
  };
  const bool hadChildren = !node.children.empty();
  // Removes from the end so that the rows still to be checked keep their numbers.
  for (int row = static_cast<int>(node.children.size()) - 1; row >= 0; --row) {
    if (now.count(node.children[row]->item.path)) continue;
    beginRemoveRows(index, row, row);
    node.children.erase(node.children.begin() + row);
    renumber();
    endRemoveRows();
  }
  std::set<std::string> kept;
  for (const auto& child : node.children) kept.insert(child->item.path);
  for (std::size_t i = 0; i < folders.size(); ++i) {
    // Example: children A C and folders A B C. Place 1 holds C instead of B, and B is not kept, so
    // B is inserted at row 1; at place 2, C then matches.
    if (i < node.children.size() && node.children[i]->item.path == folders[i].path) continue;
    // Those kept come in the namespace's order, so anything else at this place is new.
    if (kept.count(folders[i].path)) continue;
    // Clamped so that a new folder after the last child is appended.
    const int row = static_cast<int>(std::min(i, node.children.size()));
    beginInsertRows(index, row, row);
    auto child = std::make_unique<Node>();
    child->item = std::move(folders[i]);
    child->parent = &node;
    node.children.insert(node.children.begin() + row, std::move(child));
    renumber();
    endInsertRows();
  }
  // The expand button comes or goes with the first or last sub-folder.
  if (index.isValid() && hadChildren != !node.children.empty()) emit dataChanged(index, index);
}

}  // namespace kolvane
