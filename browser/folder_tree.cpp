#include "browser/folder_tree.h"

#include <QHeaderView>

#include "browser/browser_listeners.h"
#include "platform/ui/system_colours.h"

namespace kolvane {

FolderTree::FolderTree(const ShellNamespace& shell, QWidget* parent)
    : QTreeView(parent), model_(new FolderTreeModel(shell, icons_, this)) {
  setModel(model_);
  setHeaderHidden(true);
  setAccessibleName(tr("Folders"));
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSortingEnabled(false);
  setAnimated(false);
  const int iconSize = SystemMetric(MetricSmallIconWidth);
  setIconSize({iconSize, iconSize});
  // Long names scroll sideways instead of being cut; only the rows on screen are measured.
  header()->setStretchLastSection(false);
  header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  header()->setResizeContentsPrecision(0);
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& selected) { ReportSelection(selected); });
}

// The listener hears nothing from the tree's own teardown.
FolderTree::~FolderTree() { listener_ = nullptr; }

void FolderTree::Initialise() {
  model_->ReadTopLevel();
  const QModelIndex first = model_->index(0, 0);
  if (!first.isValid()) return;
  expand(first);
  setCurrentIndex(first);
}

namespace {

// Whether `item` is `folder` or one of the folders above it.
bool Holds(const std::string& item, const std::string& folder) {
  if (item.empty() || !folder.starts_with(item)) return false;
  return folder.size() == item.size() || item.back() == '/' || folder[item.size()] == '/';
}

}  // namespace

// From the top level down, the longest item of each level that holds the folder leads on (so the
// home folder wins over "/" for what lies in it). Invalid when no top-level item holds it.
QModelIndex FolderTree::DeepestShownAbove(const std::string& folder) {
  QModelIndex deepest;  // the top level
  while (!deepest.isValid() || model_->ItemAt(deepest) != folder) {
    if (model_->canFetchMore(deepest)) model_->fetchMore(deepest);
    QModelIndex next;
    std::size_t nextLength = 0;
    for (int row = 0; row < model_->rowCount(deepest); ++row) {
      const QModelIndex child = model_->index(row, 0, deepest);
      const std::string item = model_->ItemAt(child);
      if (Holds(item, folder) && item.size() > nextLength) next = child, nextLength = item.size();
    }
    if (!next.isValid()) break;
    if (deepest.isValid()) expand(deepest);
    deepest = next;
  }
  return deepest;
}

void FolderTree::ShowFolder(const std::string& folder) {
  const QModelIndex shown = DeepestShownAbove(folder);
  // Selecting the current folder again reports nothing, yet the list may show another folder now.
  const bool alreadyCurrent = shown.isValid() && shown == currentIndex();
  if (shown.isValid()) {
    setCurrentIndex(shown);
    scrollTo(shown);
  }
  if (!shown.isValid() || alreadyCurrent || model_->ItemAt(shown) != folder) Report(folder);
}

void FolderTree::ReportSelection(const QItemSelection& selected) {
  if (selected.indexes().isEmpty()) return;
  Report(model_->ItemAt(selected.indexes().first()));
}

void FolderTree::Report(const std::string& item) {
  model_->SetShownFolder(item);
  if (listener_) listener_->OnFolderSelected(item, ShellNamespace::ParsingName(item));
}

}  // namespace kolvane
