#include "browser/file_list.h"

#include <QDateTime>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListView>
#include <QScrollBar>
#include <QTreeView>

#include <algorithm>

#include "browser/browser_listeners.h"
#include "browser/fixed_size_delegate.h"
#include "browser/thumbnail_queue.h"
#include "engine/decode/supported_images.h"
#include "engine/preview/thumbnail_maker.h"
#include "platform/ui/system_colours.h"
#include "res/resource_ids.h"

namespace kolvane {

namespace {

constexpr int kColumnWidths[FileListModel::ColumnCount] = {200, 100, 100, 100};  // pixels

// Cell widths of the icon view's layouts, in average character widths: labels longer than a
// cell are cut with an ellipsis ("List", "Small Icons") or wrapped ("Large Icons").
constexpr int kListCellChars = 30;
constexpr int kSmallIconCellChars = 24;
constexpr int kLargeIconCellChars = 13;
constexpr int kLargeIconLabelLines = 2;
constexpr int kCellPadding = 6;  // pixels around an item's icon and label
// Large Icons shows pictures by their thumbnails: at the system's 32-pixel icon size a photo cannot
// be told from the next; 96 pixels fit the freedesktop cache's normal 128-pixel thumbnails.
constexpr int kLargeIconSize = 96;

// The "Modified" column is widened when the locale's dates need more room than its width: the
// widest text of a year's last days of each month, at a late hour.
int ModifiedColumnWidth(const QFontMetrics& font) {
  constexpr int kCellMargin = 12;  // pixels of the cell's padding on both sides together
  int widest = 0;
  for (int month = 1; month <= 12; ++month) {
    const QDateTime late(QDate(2026, month, 28), QTime(23, 58));
    widest = std::max(widest, font.horizontalAdvance(ModifiedText(late.toUTC())));
  }
  return std::max(kColumnWidths[FileListModel::ModifiedColumn], widest + kCellMargin);
}

bool IsViewButton(int id) { return id >= ids::kViewDetails && id <= ids::kViewLargeIcons; }

int SmallIconSize() { return SystemMetric(MetricSmallIconWidth); }
int LargeIconSize() { return std::max(kLargeIconSize, SystemMetric(MetricIconWidth)); }

int SmallRowHeight(const QFontMetrics& font) { return std::max(font.height(), SmallIconSize()) + kCellPadding; }

// The item size of each view, from the font and the icon sizes.
QSize CellSize(int viewButtonId, const QFontMetrics& font) {
  switch (viewButtonId) {
    case ids::kViewList: return {font.averageCharWidth() * kListCellChars, SmallRowHeight(font)};
    case ids::kViewSmallIcons: return {font.averageCharWidth() * kSmallIconCellChars, SmallRowHeight(font)};
    case ids::kViewLargeIcons:
      return {std::max(font.averageCharWidth() * kLargeIconCellChars, LargeIconSize() + 2 * kCellPadding),
              LargeIconSize() + font.lineSpacing() * kLargeIconLabelLines + 2 * kCellPadding};
    default: return {kColumnWidths[FileListModel::NameColumn], SmallRowHeight(font)};
  }
}

// The icon view, whose Page Up and Page Down move by the items the pane shows. The list view's
// own paging moves by the pane's height in pixels: in rows laid out left to right it can land
// between two rows and stay where it was (Large Icons with the pane less than two rows high), and
// in columns (List) it stops at the foot of the column.
class PagedListView : public QListView {
 public:
  using QListView::QListView;

 protected:
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override {
    const QModelIndex current = currentIndex();
    const bool paging = action == MovePageUp || action == MovePageDown;
    if (!paging || !isWrapping() || !current.isValid() || !model()) return QListView::moveCursor(action, modifiers);
    const int step = ItemsPerLine() * LinesPerPage();
    const int last = model()->rowCount(rootIndex()) - 1;
    const int row = std::clamp(current.row() + (action == MovePageDown ? step : -step), 0, last);
    return model()->index(row, modelColumn(), rootIndex());
  }

 private:
  bool InRows() const { return flow() == LeftToRight; }
  QRect ItemRect(int row) const { return rectForIndex(model()->index(row, modelColumn(), rootIndex())); }
  // The items of the first row (or column): those laid out level with the first item.
  int ItemsPerLine() const {
    const int count = model()->rowCount(rootIndex());
    if (count == 0) return 1;
    const QRect first = ItemRect(0);
    int items = 1;
    while (items < count && (InRows() ? ItemRect(items).top() == first.top() : ItemRect(items).left() == first.left())) {
      ++items;
    }
    return items;
  }
  // The rows (or columns) the pane shows whole; one at least.
  int LinesPerPage() const {
    const QSize cell = gridSize().isValid() ? gridSize() : ItemRect(0).size();
    const int line = InRows() ? cell.height() : cell.width();
    const int room = InRows() ? viewport()->height() : viewport()->width();
    return line > 0 ? std::max(1, room / line) : 1;
  }
};

}  // namespace

FileList::FileList(const ShellNamespace& shell, QWidget* parent)
    : QStackedWidget(parent),
      shell_(shell),
      model_(new FileListModel(icons_, this)),
      details_(new QTreeView(this)),
      iconView_(new PagedListView(this)),
      detailsDelegate_(new FixedSizeDelegate(this)),
      iconDelegate_(new FixedSizeDelegate(this)),
      viewButton_(ids::kViewLargeIcons),  // the template's list starts in the icon view
      watch_(new FolderWatch([this](const std::set<std::string>&) { Refresh(); }, this)),
      thumbnails_(std::make_unique<ThumbnailQueue>(
          ThumbnailMaker(DesktopThumbnailCache()),
          [this](const std::string& path, const std::optional<QImage>& icon) { model_->TakeThumbnail(path, icon); })) {
  model_->SetThumbnailQueue(thumbnails_.get());
  SetUpDetails();
  SetUpIcons();
  addWidget(details_);
  addWidget(iconView_);
  details_->setAccessibleName(tr("Files"));
  iconView_->setAccessibleName(tr("Files"));

  // One selection for both views.
  QItemSelectionModel* unused = iconView_->selectionModel();
  iconView_->setSelectionModel(details_->selectionModel());
  delete unused;

  connect(Selection(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { ReportFocus(current); });
  connect(Selection(), &QItemSelectionModel::selectionChanged, this, [this] { selectedRows_.reset(); });
  connect(model_, &QAbstractItemModel::modelReset, this, [this] { selectedRows_.reset(); });
  connect(model_, &QAbstractItemModel::rowsInserted, this, [this] { selectedRows_.reset(); });
  connect(model_, &QAbstractItemModel::rowsRemoved, this, [this] { selectedRows_.reset(); });
  SetView(viewButton_);
}

// The listener hears nothing from the views' teardown.
FileList::~FileList() {
  listener_ = nullptr;
  model_->SetThumbnailQueue(nullptr);
  thumbnails_.reset();
}

void FileList::SetUpDetails() {
  details_->setModel(model_);
  details_->setItemDelegate(detailsDelegate_);
  detailsDelegate_->SetItemSize(CellSize(ids::kViewDetails, details_->fontMetrics()));
  details_->setRootIsDecorated(false);
  details_->setItemsExpandable(false);
  details_->setUniformRowHeights(true);
  details_->setAllColumnsShowFocus(true);
  details_->setSortingEnabled(false);
  details_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  details_->setSelectionBehavior(QAbstractItemView::SelectRows);
  details_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  details_->setIconSize({SmallIconSize(), SmallIconSize()});
  QHeaderView* header = details_->header();
  header->setStretchLastSection(false);
  header->setSectionsMovable(false);
  header->setSectionsClickable(false);
  for (int column = 0; column < FileListModel::ColumnCount; ++column) {
    header->resizeSection(column, kColumnWidths[column]);
  }
  header->resizeSection(FileListModel::ModifiedColumn, ModifiedColumnWidth(details_->fontMetrics()));
  details_->viewport()->installEventFilter(this);
}

void FileList::SetUpIcons() {
  iconView_->setModel(model_);
  iconView_->setItemDelegate(iconDelegate_);
  iconView_->setUniformItemSizes(true);
  iconView_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  iconView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  iconView_->setDragEnabled(false);
  iconView_->viewport()->installEventFilter(this);
}

QItemSelectionModel* FileList::Selection() const { return details_->selectionModel(); }

QAbstractItemView* FileList::CurrentView() const {
  return currentWidget() == details_ ? static_cast<QAbstractItemView*>(details_) : iconView_;
}

bool FileList::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Paint && (watched == details_->viewport() || watched == iconView_->viewport())) {
    model_->NewLookupRound();
  }
  return QStackedWidget::eventFilter(watched, event);
}

void FileList::RemoveAllItems() {
  shownFolder_.reset();
  watch_->WatchOnly({});
  model_->Clear();
}

std::vector<ShellItem> FileList::ImagesIn(const std::string& folderItem) const {
  std::vector<ShellItem> files = shell_.Enumerate(folderItem, ShellContents::NonFolders);
  std::erase_if(files, [](const ShellItem& file) { return !IsSupportedImage(file.path); });
  return files;
}

void FileList::Refresh() {
  if (shownFolder_) model_->UpdateFiles(ImagesIn(*shownFolder_));
}

void FileList::ShowFolder(const std::string& folderItem) {
  shownFolder_ = folderItem;
  watch_->WatchOnly({shell_.ContentsFolder(folderItem)});
  model_->ShowFiles(ImagesIn(folderItem));
  // A new folder starts at its top, whatever the previous one was scrolled to.
  for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(details_), static_cast<QAbstractItemView*>(iconView_)}) {
    view->verticalScrollBar()->setValue(0);
    view->horizontalScrollBar()->setValue(0);
  }
}

void FileList::SetView(int viewButtonId) {
  viewButton_ = IsViewButton(viewButtonId) ? viewButtonId : ids::kViewDetails;
  const bool hadFocus = CurrentView()->hasFocus();
  if (viewButton_ == ids::kViewDetails) ShowDetails();
  else ShowIcons(viewButton_);
  QAbstractItemView* view = CurrentView();
  if (hadFocus) view->setFocus();
  if (Selection()->currentIndex().isValid()) view->scrollTo(Selection()->currentIndex());
}

void FileList::ShowDetails() {
  // The icon view selects names only; the table shows whole rows selected.
  Selection()->select(Selection()->selection(), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  ShowThumbnails(false, 0);
  setCurrentWidget(details_);
}

void FileList::ShowIcons(int viewButtonId) {
  const bool large = viewButtonId == ids::kViewLargeIcons;
  const int iconSize = large ? LargeIconSize() : SmallIconSize();
  const QSize cell = CellSize(viewButtonId, iconView_->fontMetrics());
  iconDelegate_->SetItemSize(cell);
  iconView_->setViewMode(large ? QListView::IconMode : QListView::ListMode);
  iconView_->setMovement(QListView::Static);
  iconView_->setFlow(viewButtonId == ids::kViewList ? QListView::TopToBottom : QListView::LeftToRight);
  iconView_->setWrapping(true);
  iconView_->setResizeMode(QListView::Adjust);
  iconView_->setWordWrap(large);
  iconView_->setIconSize({iconSize, iconSize});
  iconView_->setGridSize(cell);
  // The list keeps the files' icons: its rows are as narrow as the table's.
  ShowThumbnails(viewButtonId != ids::kViewList, iconSize);
  setCurrentWidget(iconView_);
}

void FileList::ShowThumbnails(bool shown, int iconSize) {
  const qreal ratio = devicePixelRatioF();
  model_->ShowThumbnails(shown ? qRound(iconSize * ratio) : 0, ratio);
}

void FileList::ReportFocus(const QModelIndex& current) {
  if (!current.isValid() || !listener_) return;
  const std::string path = model_->PathAt(current.row());
  if (!path.empty()) listener_->OnFileFocused(path);
}

const std::vector<int>& FileList::SelectedRows() const {
  if (!selectedRows_) {
    std::vector<int> rows;
    for (const QModelIndex& index : Selection()->selectedIndexes()) {
      if (index.column() == FileListModel::NameColumn) rows.push_back(index.row());
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    selectedRows_ = std::move(rows);
  }
  return *selectedRows_;
}

std::size_t FileList::Count() const { return SelectedRows().size(); }

std::string FileList::PathAt(std::size_t i) const {
  const std::vector<int>& rows = SelectedRows();
  return i < rows.size() ? model_->PathAt(rows[i]) : std::string();
}

}  // namespace kolvane
