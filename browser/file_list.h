#pragma once
// The browser's right pane: the supported images of the selected folder in one of four views.
// "Details" is a table (name, size, type, modified); "List", "Small Icons" and "Large Icons" are
// one icon view laid out three ways. Both views share the rows and the selection, so switching
// views keeps what is selected and focused. In "Small Icons" and "Large Icons" each picture's icon
// is its thumbnail, made in the background and kept in the desktop's shared thumbnail cache.
//
// The file that gains the focus is reported to the FileListener, once each time the focus moves
// to another row. The selection is read in list order (lowest row first) when asked.
//
// The folder shown follows changes on disk, at most about once a second however many come (see
// FolderWatch): files that came are added and files that went are removed, while the other rows,
// the selection and the focus stay.

#include <QStackedWidget>

#include <memory>
#include <optional>
#include <vector>

#include "browser/file_list_control.h"
#include "browser/file_list_model.h"
#include "browser/folder_watch.h"
#include "browser/shell_icons.h"
#include "platform/shell_namespace.h"

class QAbstractItemView;
class QItemSelectionModel;
class QListView;
class QTreeView;

namespace kolvane {

class FixedSizeDelegate;
class ThumbnailQueue;

class FileList : public QStackedWidget, public FileListControl {
  Q_OBJECT
 public:
  FileList(const ShellNamespace& shell, QWidget* parent = nullptr);
  ~FileList() override;

  // SelectedFiles
  std::size_t Count() const override;
  std::string PathAt(std::size_t i) const override;

  // FileListControl
  void RemoveAllItems() override;
  void ShowFolder(const std::string& folderItem) override;
  void SetView(int viewButtonId) override;
  int CurrentViewButton() const override { return viewButton_; }
  void SetFileListener(FileListener* listener) override { listener_ = listener; }

  // Reads the folder shown again (F5), as a change on disk does.
  void Refresh();

  // The view that shows the rows now.
  QAbstractItemView* CurrentView() const;
  FileListModel& Model() { return *model_; }
  // The two views, one of which is shown.
  QTreeView& Details() { return *details_; }
  QListView& Icons() { return *iconView_; }
  QItemSelectionModel* Selection() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void SetUpDetails();
  void SetUpIcons();
  void ShowDetails();
  void ShowIcons(int viewButtonId);
  void ShowThumbnails(bool shown, int iconSize);
  void ReportFocus(const QModelIndex& current);
  std::vector<ShellItem> ImagesIn(const std::string& folderItem) const;
  const std::vector<int>& SelectedRows() const;

  const ShellNamespace& shell_;
  ShellIcons icons_;
  FileListModel* model_;
  QTreeView* details_;
  QListView* iconView_;
  // Every item of a view has the same size, so laying out asks no item for its text or icon.
  FixedSizeDelegate* detailsDelegate_;
  FixedSizeDelegate* iconDelegate_;
  FileListener* listener_ = nullptr;
  int viewButton_;
  mutable std::optional<std::vector<int>> selectedRows_;  // forgotten when the selection or the rows change
  std::optional<std::string> shownFolder_;  // the namespace item shown, if any
  FolderWatch* watch_;
  // Gone before the model, so that no result arrives for a model that is gone.
  std::unique_ptr<ThumbnailQueue> thumbnails_;
};

}  // namespace kolvane
