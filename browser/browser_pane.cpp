#include "browser/browser_pane.h"

#include <QListView>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QItemSelectionModel>
#include <QSplitterHandle>
#include <QTreeView>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "browser/file_list.h"
#include "browser/folder_tree.h"
#include "platform/ui/system_colours.h"
#include "res/resource_ids.h"

namespace kolvane {

namespace {

// Each pane keeps at least two 3-D edges' worth of width.
constexpr int kMinimumPaneEdges = 2;
// The splitter bar is at least this wide, so that the mouse finds it (pixels).
constexpr int kMinimumBarWidth = 8;
// The tree's share of a change in the area's width; the file list, which shows more with it, gets
// the rest.
constexpr double kTreeShareOfResize = 0.25;

class CentringHandle : public QSplitterHandle {
 public:
  CentringHandle(BrowserPane* pane) : QSplitterHandle(Qt::Horizontal, pane), pane_(pane) {}

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) pane_->CentreBar();
  }

 private:
  BrowserPane* pane_;
};

}  // namespace

BrowserPane::BrowserPane(const QRect& area, QWidget* window, ShellNamespace shell)
    : QSplitter(Qt::Horizontal, window),
      shell_(std::move(shell)),
      tree_(new FolderTree(shell_, this)),
      files_(new FileList(shell_, this)) {
  setChildrenCollapsible(false);
  setHandleWidth(std::max(SystemMetric(MetricSizeFrameWidth), kMinimumBarWidth));
  const int minimum = kMinimumPaneEdges * SystemMetric(MetricEdgeWidth);
  tree_->setMinimumWidth(minimum);
  files_->setMinimumWidth(minimum);
  setGeometry(area);
  CentreBar();
  connect(this, &QSplitter::splitterMoved, this, &BrowserPane::RememberBarPlace);
}

QSplitterHandle* BrowserPane::createHandle() { return new CentringHandle(this); }

void BrowserPane::CentreBar() {
  const int left = width() / 2;
  setSizes({left, width() - left - handleWidth()});
  RememberBarPlace();
}

void BrowserPane::RememberBarPlace() { barPlace_ = {width(), sizes().value(0)}; }

void BrowserPane::resizeEvent(QResizeEvent* event) {
  QSplitter::resizeEvent(event);
  const int growth = width() - barPlace_.areaWidth;
  const int most = width() - handleWidth() - files_->minimumWidth();
  const int tree = std::clamp(barPlace_.treeWidth + static_cast<int>(std::lround(growth * kTreeShareOfResize)),
                              tree_->minimumWidth(), std::max(tree_->minimumWidth(), most));
  setSizes({tree, width() - tree - handleWidth()});
}

// The placeholder takes no focus itself, so the panes follow the last control before it that does.
void BrowserPane::TakeTabPlace(QWidget* placeholder) {
  QWidget* before = placeholder->previousInFocusChain();
  while (before != placeholder && !(before->focusPolicy() & Qt::TabFocus)) before = before->previousInFocusChain();
  QWidget* last = before;
  QWidget* panes[] = {tree_, &files_->Details(), &files_->Icons()};
  for (QWidget* pane : panes) {
    QWidget::setTabOrder(last, pane);
    last = pane;
  }
}

void BrowserPane::Initialise(FolderListener& listener) {
  tree_->SetFolderListener(&listener);
  tree_->Initialise();
}

void BrowserPane::Refresh() {
  tree_->Model().RefreshAll();
  files_->Refresh();
}

std::vector<std::string> BrowserPane::ShowFolderWithFiles(const std::string& folder,
                                                         const std::vector<std::string>& files) {
  tree_->ShowFolder(folder);
  FileListModel& model = files_->Model();
  std::unordered_map<std::string, int> rows;
  for (int row = 0; row < model.rowCount(); ++row) rows.emplace(model.PathAt(row), row);
  // The table shows whole rows selected, the icon views names only.
  const bool wholeRows = files_->CurrentViewButton() == ids::kViewDetails;
  const int lastColumn = wholeRows ? model.columnCount() - 1 : FileListModel::NameColumn;
  QItemSelection selection;
  QModelIndex first;
  std::vector<std::string> notListed;
  for (const std::string& file : files) {
    const auto found = rows.find(file);
    if (found == rows.end()) {
      notListed.push_back(file);
      continue;
    }
    const QModelIndex name = model.index(found->second, FileListModel::NameColumn);
    selection.select(name, model.index(found->second, lastColumn));
    if (!first.isValid()) first = name;
  }
  QItemSelectionModel* selectionModel = files_->Selection();
  selectionModel->select(selection, QItemSelectionModel::ClearAndSelect);
  if (first.isValid()) {
    // Moving the focus reports the file, whose preview is then shown.
    selectionModel->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    files_->CurrentView()->scrollTo(first);
    files_->CurrentView()->setFocus();  // the arrow keys and Enter act on the files at once
  }
  return notListed;
}

}  // namespace kolvane
