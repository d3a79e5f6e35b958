#include "browser/folder_tree.h"

#include <QHeaderView>

#include "browser/browser_listeners.h"
#include "platform/ui/system_colours.h"

namespace kolvane {

FolderTree::FolderTree(const ShellNamespace& shell, QWidget* parent)
    : QTreeView(parent), model_(new FolderTreeModel(shell, icons_, this)) {
  setModel(model_);
  setHeaderHidden(true);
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

void FolderTree::ReportSelection(const QItemSelection& selected) {
  if (!listener_ || selected.indexes().isEmpty()) return;
  const std::string item = model_->ItemAt(selected.indexes().first());
  listener_->OnFolderSelected(item, ShellNamespace::ParsingName(item));
}

}  // namespace kolvane
