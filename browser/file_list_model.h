#pragma once
// The rows of the file list: one per image file of the folder shown, in the namespace's order.
// Filling keeps only each file's path and link flag; names, sizes, types, times and icons are
// worked out when a view asks for them and kept until the file is seen to have changed.
//
// A row asked for is looked up in the file system once per look-up round (the views start a round
// with each paint), so a file that has disappeared shows " " in every column and no icon the
// next time it is drawn.
//
// While thumbnails are on (the icon views), an image's icon is its thumbnail once the background
// queue has delivered it; until then, and when the picture cannot be read, it is the file's icon.

#include <QAbstractTableModel>
#include <QDateTime>
#include <QHash>
#include <QIcon>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "browser/shell_icons.h"
#include "platform/shell_namespace.h"

namespace kolvane {

class ThumbnailQueue;

class FileListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { NameColumn, SizeColumn, TypeColumn, ModifiedColumn, ColumnCount };

  FileListModel(ShellIcons& icons, QObject* parent = nullptr);

  // Shows these files (the supported images of a folder), replacing every row.
  void ShowFiles(std::vector<ShellItem> files);
  // The same folder read again, in the namespace's order: rows of files gone are removed and new
  // files are inserted where the order puts them; the other rows stay, with what is known of
  // them, and so do the selection and the focus.
  void UpdateFiles(std::vector<ShellItem> files);
  void Clear();
  std::string PathAt(int row) const;
  void NewLookupRound() { ++round_; }

  // Thumbnails of `devicePixels` square at that pixel ratio from the queue, or file icons only
  // when `devicePixels` is 0. Without a queue there are no thumbnails.
  void SetThumbnailQueue(ThumbnailQueue* queue) { thumbnails_ = queue; }
  void ShowThumbnails(int devicePixels, qreal pixelRatio);
  // The row has its thumbnail as its icon.
  bool HasThumbnail(int row) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  struct Facts {
    bool exists = false;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;  // since the epoch
    bool operator==(const Facts&) const = default;
  };
  struct Texts {
    Facts facts;
    QString name, size, type, modified;
  };
  enum class ThumbnailState { NotAsked, Asked, Made, Failed };
  struct Row {
    std::string path;
    bool link = false;
    mutable std::uint64_t round = 0;  // the round of the last look-up
    mutable std::optional<Texts> texts;
    mutable ThumbnailState thumbnailState = ThumbnailState::NotAsked;
    QIcon thumbnail;
  };

  const Texts& LookUp(const Row& row) const;
  QVariant Icon(const Row& row) const;
  void ForgetThumbnails();
  void TakeThumbnail(const std::string& path, const std::optional<QImage>& icon);
  QString TypeName(const std::string& path) const;

  ShellIcons& icons_;
  std::vector<Row> rows_;
  std::uint64_t round_ = 1;
  mutable QHash<QString, QString> typeNames_;  // by lower-case extension
  std::unordered_map<std::string, int> rowByPath_;
  ThumbnailQueue* thumbnails_ = nullptr;
  int thumbnailPixels_ = 0;  // device pixels; 0: no thumbnails
  qreal thumbnailRatio_ = 1;

  friend class FileList;  // hands the queue's results over
};

// "Modified" as the list shows it: the local time of `when`, the date in the locale's short date
// format and the time in 24-hour form, so that both fit a narrow column.
QString ModifiedText(const QDateTime& when);

}  // namespace kolvane
