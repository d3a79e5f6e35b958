#pragma once
// The rows of the file list: one per image file of the folder shown, in the namespace's order.
// Filling keeps only each file's path and link flag; names, sizes, types, times and icons are
// worked out when a view asks for them and kept until the file is seen to have changed.
//
// A row asked for is looked up in the file system once per look-up round (the views start a round
// with each paint), so a file that has disappeared shows " " in every column and no icon the
// next time it is drawn.

#include <QAbstractTableModel>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "browser/shell_icons.h"
#include "platform/shell_namespace.h"

namespace kolvane {

class FileListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { NameColumn, SizeColumn, TypeColumn, ModifiedColumn, ColumnCount };

  FileListModel(ShellIcons& icons, QObject* parent = nullptr);

  // Shows these files (the supported images of a folder), replacing every row.
  void ShowFiles(std::vector<ShellItem> files);
  void Clear();
  std::string PathAt(int row) const;
  void NewLookupRound() { ++round_; }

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
  struct Row {
    std::string path;
    bool link = false;
    mutable std::uint64_t round = 0;  // the round of the last look-up
    mutable std::optional<Texts> texts;
  };

  const Texts& LookUp(const Row& row) const;
  QString TypeName(const std::string& path) const;

  ShellIcons& icons_;
  std::vector<Row> rows_;
  std::uint64_t round_ = 1;
  mutable QHash<QString, QString> typeNames_;  // by lower-case extension
};

// "Modified" as the list shows it: the local time of `when`, the date in the locale's short date
// format and the time in 24-hour form, so that both fit a narrow column.
QString ModifiedText(const QDateTime& when);

}  // namespace kolvane
