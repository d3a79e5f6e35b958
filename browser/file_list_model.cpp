/*
 * Keeps the file list's rows and answers the views with texts and icons worked out only when
 * asked. ShowFiles replaces every row, and UpdateFiles merges a fresh reading of the same folder
 * into the rows; both keep rowByPath_ mapping each path to its row, which TakeThumbnail uses to
 * find where a finished thumbnail goes. data() goes through LookUp, which stats a file at most
 * once per look-up round and rebuilds its texts only when its size or modification time changed.
 * It also goes through Icon, which asks the thumbnail queue while thumbnails are on; a changed
 * file has its thumbnail asked for again.
 */
#include "browser/file_list_model.h"

#include <QFile>

#include <algorithm>
#include <iterator>
#include <QLocale>
#include <QMimeDatabase>

#include <sys/stat.h>

#include "browser/thumbnail_queue.h"

namespace kolvane {

namespace {

// The deleted file's text, in every column.
const QString kMissingText = QStringLiteral(" ");

// The title and alignment of one column; kColumns holds them in Column order, and headerData and
// data index it by column number.
struct ColumnLook {
  const char* title;
  Qt::Alignment alignment;
};

// QT_TRANSLATE_NOOP only marks the titles; tr() in headerData translates them at run time, and the
// context given here is the class name that tr() looks them up under.
constexpr ColumnLook kColumns[FileListModel::ColumnCount] = {
    {QT_TRANSLATE_NOOP("kolvane::FileListModel", "Name"), Qt::AlignLeft | Qt::AlignVCenter},
    {QT_TRANSLATE_NOOP("kolvane::FileListModel", "Size"), Qt::AlignRight | Qt::AlignVCenter},
    {QT_TRANSLATE_NOOP("kolvane::FileListModel", "Type"), Qt::AlignLeft | Qt::AlignVCenter},
    {QT_TRANSLATE_NOOP("kolvane::FileListModel", "Modified"), Qt::AlignLeft | Qt::AlignVCenter},
};

// File names on disk are bytes; QFile::decodeName turns them into text the way the file system
// encodes names.
QString Decoded(std::string_view bytes) {
  return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

// The part after the last '/', or the whole path when there is none: "/a/b.jpg" gives "b.jpg".
std::string_view FileName(std::string_view path) {
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// IsMarker starts an AM/PM or time-zone field of a Qt format, and ContinuesMarker takes its
// remaining letters, so "AP" or "ap" goes as a whole.
bool IsMarker(QChar c) { return c == 'a' || c == 'A' || c == 't'; }
bool ContinuesMarker(QChar c) { return c == 'p' || c == 'P' || c == 't'; }

// The locale's time format made 24-hour: "h" becomes "H", the AM/PM marker and the time zone go.
QString TwentyFourHourFormat(const QString& format) {
  QString result;
  bool quoted = false;
  // Example: "h:mm AP" becomes "H:mm " because 'h' turns into 'H' and "A" goes together with the
  // "P" after it; simplified() then trims the result to "H:mm".
  for (qsizetype i = 0; i < format.size(); ++i) {
    const QChar c = format[i];
    // Text between single quotes is literal: each quote flips the state and is kept, so a letter
    // inside quotes is never changed or dropped.
    if (c == '\'') quoted = !quoted;
    if (quoted || c == '\'') {
      result += c;
    } else if (c == 'h') {
      result += QChar('H');
    } else if (IsMarker(c)) {
      while (i + 1 < format.size() && ContinuesMarker(format[i + 1])) ++i;
    } else {
      result += c;
    }
  }
  return result.simplified();
}

// The file as the file system has it now; a symbolic link stands for the file it points to.
std::pair<bool, struct stat> StatFile(const std::string& path) {
  // Zero-filled so that the info is defined even when stat fails; callers read it only when found
  // is true.
  struct stat info{};
  const bool found = ::stat(path.c_str(), &info) == 0;
  return {found, info};
}

}  // namespace

QString ModifiedText(const QDateTime& when) {
  const QLocale locale;
  // LookUp passes a UTC time, and the local time is what the column shows.
  const QDateTime local = when.toLocalTime();
  return locale.toString(local.date(), QLocale::ShortFormat) + ' ' +
         locale.toString(local.time(), TwentyFourHourFormat(locale.timeFormat(QLocale::ShortFormat)));
}

FileListModel::FileListModel(ShellIcons& icons, QObject* parent) : QAbstractTableModel(parent), icons_(icons) {}

void FileListModel::ShowFiles(std::vector<ShellItem> files) {
  // A reset, unlike UpdateFiles, drops the views' selection and focus along with every row.
  beginResetModel();
  // Requests still pending belong to the rows being replaced.
  if (thumbnails_) thumbnails_->Clear();
  rows_.clear();
  rowByPath_.clear();
  rows_.reserve(files.size());
  for (ShellItem& file : files) {
    Row& row = rows_.emplace_back();
    row.path = std::move(file.path);
    row.link = file.IsLink();
    rowByPath_.emplace(row.path, static_cast<int>(rows_.size()) - 1);
  }
  endResetModel();
}

void FileListModel::UpdateFiles(std::vector<ShellItem> files) {
  std::unordered_set<std::string> now;
  for (const ShellItem& file : files) now.insert(file.path);
  // Walks backward and removes each run of gone rows with one call, so the rows below a run keep
  // their numbers. Example: rows A B C D with only A and D still there give one removal of rows
  // 1..2.
  for (int last = static_cast<int>(rows_.size()) - 1; last >= 0;) {
    if (now.count(rows_[last].path)) {
      --last;
      continue;
    }
    int first = last;
    while (first > 0 && !now.count(rows_[first - 1].path)) --first;
    beginRemoveRows({}, first, last);
    rows_.erase(rows_.begin() + first, rows_.begin() + last + 1);
    endRemoveRows();
    // Goes on just above the run removed.
    last = first - 1;
  }
  std::unordered_set<std::string> kept;
  for (const Row& row : rows_) kept.insert(row.path);
  // The kept rows are in the namespace's order already: each run of new files goes before the
  // next kept one.
  std::size_t at = 0;
  // Example: rows A D and files A E D. A is kept (at 1); E forms a run that ends at D and is
  // inserted at row 1 (at 2); D is kept (at 3), which gives A E D.
  for (std::size_t i = 0; i < files.size();) {
    if (kept.count(files[i].path)) {
      ++i;
      ++at;
      continue;
    }
    std::size_t end = i;
    while (end < files.size() && !kept.count(files[end].path)) ++end;
    // Clamped so that a run after the last kept row is appended.
    const int first = static_cast<int>(std::min(at, rows_.size()));
    beginInsertRows({}, first, first + static_cast<int>(end - i) - 1);
    std::vector<Row> added(end - i);
    for (std::size_t k = i; k < end; ++k) {
      added[k - i].path = std::move(files[k].path);
      added[k - i].link = files[k].IsLink();
    }
    rows_.insert(rows_.begin() + first, std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
    endInsertRows();
    // Moves past the run just inserted, which now takes the place of the file that followed it.
    at = static_cast<std::size_t>(first) + (end - i);
    i = end;
  }
  // Rebuilt whole because removals and insertions shifted the row numbers.
  rowByPath_.clear();
  for (std::size_t row = 0; row < rows_.size(); ++row) rowByPath_.emplace(rows_[row].path, static_cast<int>(row));
}

void FileListModel::Clear() {
  if (thumbnails_) thumbnails_->Clear();
  // The queue is cleared even when there are no rows, but no reset is sent then.
  if (rows_.empty()) return;
  beginResetModel();
  rows_.clear();
  rowByPath_.clear();
  endResetModel();
}

void FileListModel::ShowThumbnails(int devicePixels, qreal pixelRatio) {
  // The same size and ratio keep the thumbnails already made.
  if (devicePixels == thumbnailPixels_ && pixelRatio == thumbnailRatio_) return;
  thumbnailPixels_ = devicePixels;
  thumbnailRatio_ = pixelRatio;
  ForgetThumbnails();
}

// Thumbnails of another size (or none at all) are wanted: those made are dropped, and so is what waits.
void FileListModel::ForgetThumbnails() {
  if (thumbnails_) thumbnails_->Clear();
  for (Row& row : rows_) {
    row.thumbnailState = ThumbnailState::NotAsked;
    row.thumbnail = {};
  }
  // Only the name column has an icon; the repaint this causes makes Icon ask for each thumbnail
  // again.
  if (!rows_.empty()) emit dataChanged(index(0, NameColumn), index(rowCount() - 1, NameColumn), {Qt::DecorationRole});
}

bool FileListModel::HasThumbnail(int row) const {
  return row >= 0 && row < static_cast<int>(rows_.size()) && rows_[row].thumbnailState == ThumbnailState::Made;
}

void FileListModel::TakeThumbnail(const std::string& path, const std::optional<QImage>& icon) {
  const auto found = rowByPath_.find(path);
  // Drops a result for a path that is no longer shown.
  if (found == rowByPath_.end()) return;
  Row& row = rows_[found->second];
  // Drops a result the row no longer awaits, for example after ForgetThumbnails set it back to
  // NotAsked.
  if (row.thumbnailState != ThumbnailState::Asked) return;
  // A failure is kept, so Icon stops asking until LookUp sees the file change.
  row.thumbnailState = icon ? ThumbnailState::Made : ThumbnailState::Failed;
  if (icon) row.thumbnail = QIcon(QPixmap::fromImage(*icon));
  const QModelIndex cell = index(found->second, NameColumn);
  emit dataChanged(cell, cell, {Qt::DecorationRole});
}

// The thumbnail when it is there; else the file's icon, and the thumbnail is asked for: again at
// each paint while it is awaited, which puts the rows in view ahead of those scrolled away.
QVariant FileListModel::Icon(const Row& row) const {
  // A thumbnail size of 0 or no queue means file icons only.
  if (thumbnailPixels_ > 0 && thumbnails_) {
    if (row.thumbnailState == ThumbnailState::Made) return row.thumbnail;
    if (row.thumbnailState != ThumbnailState::Failed) {
      row.thumbnailState = ThumbnailState::Asked;
      thumbnails_->Request(row.path, thumbnailPixels_, thumbnailRatio_);
    }
  }
  return icons_.FileIcon(row.path, row.link);
}

std::string FileListModel::PathAt(int row) const {
  return row >= 0 && row < static_cast<int>(rows_.size()) ? rows_[row].path : std::string();
}

int FileListModel::rowCount(const QModelIndex& parent) const {
  // A flat table: only the invisible root has rows.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int FileListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

Qt::ItemFlags FileListModel::flags(const QModelIndex& index) const {
  // ItemNeverHasChildren tells the views that no row has children.
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

QVariant FileListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount) return {};
  if (role == Qt::DisplayRole) return tr(kColumns[section].title);
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(kColumns[section].alignment);
  return {};
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
  // An index past the rows, such as one kept from before rows were removed, gives nothing.
  if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
  const Row& row = rows_[index.row()];
  switch (role) {
    case Qt::DisplayRole: {
      const Texts& texts = LookUp(row);
      if (!texts.facts.exists) return kMissingText;
      switch (index.column()) {
        case NameColumn: return texts.name;
        case SizeColumn: return texts.size;
        case TypeColumn: return texts.type;
        case ModifiedColumn: return texts.modified;
      }
      return {};
    }
    case Qt::DecorationRole:
      // A missing file has no icon, and the other columns never have one.
      if (index.column() != NameColumn || !LookUp(row).facts.exists) return {};
      return Icon(row);
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(kColumns[index.column()].alignment);
  }
  return {};
}

const FileListModel::Texts& FileListModel::LookUp(const Row& row) const {
  // Row.round starts at 0 and round_ at 1, so the first look-up of a row always stats the file.
  if (row.round == round_ && row.texts) return *row.texts;
  row.round = round_;
  const auto [found, info] = StatFile(row.path);
  Facts facts;
  if (found) {
    // Seconds and nanoseconds become one count: 10 s and 5 ns give 10'000'000'005.
    facts = {true, static_cast<std::int64_t>(info.st_size),
             static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
  }
  // Facts that have not changed keep the texts; the round is already recorded, so this round does
  // not stat the file again.
  if (row.texts && row.texts->facts == facts) return *row.texts;
  if (row.texts && row.thumbnailState != ThumbnailState::Asked) {
    // The file changed since its thumbnail was looked for: look again.
    row.thumbnailState = ThumbnailState::NotAsked;
  }
  // When the file is missing, the strings stay empty, and data() shows kMissingText in their
  // place.
  Texts& texts = row.texts.emplace();
  texts.facts = facts;
  if (found) {
    texts.name = Decoded(FileName(row.path));
    texts.size = QString::number(facts.size);
    texts.type = TypeName(row.path);
    // Nanoseconds become milliseconds: 1'500'000'123 ns gives 1500 ms. The time is taken as UTC,
    // and ModifiedText converts it to local time.
    texts.modified = ModifiedText(QDateTime::fromMSecsSinceEpoch(facts.modifiedNs / 1'000'000, Qt::UTC));
  }
  return texts;
}

// The type name the desktop gives the file's extension, e.g. "JPEG image".
QString FileListModel::TypeName(const std::string& path) const {
  const QString name = Decoded(FileName(path));
  const qsizetype dot = name.lastIndexOf('.');
  // The extension keeps its dot and is lower-cased, so ".JPG" and ".jpg" share one cached type
  // name.
  const QString extension = dot < 0 ? QString() : name.mid(dot).toLower();
  if (const auto found = typeNames_.constFind(extension); found != typeNames_.constEnd()) return *found;
  // MatchExtension decides by the name alone, without reading the file.
  const QString type = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension).comment();
  typeNames_.insert(extension, type);
  return type;
}

}  // namespace kolvane
