#include "browser/folder_watch.h"

#include <QFile>

namespace kolvane {

FolderWatch::FolderWatch(Report report, QObject* parent) : QObject(parent), report_(std::move(report)) {
  reportSoon_.setSingleShot(true);
  reportSoon_.setInterval(kReportIntervalMs);
  connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &FolderWatch::Noted);
  connect(&reportSoon_, &QTimer::timeout, this, &FolderWatch::ReportChanges);
}

void FolderWatch::WatchOnly(const std::set<std::string>& folders) {
  QStringList gone;
  for (auto it = watched_.begin(); it != watched_.end();) {
    if (folders.count(it.value())) {
      ++it;
      continue;
    }
    gone << it.key();
    it = watched_.erase(it);
  }
  if (!gone.isEmpty()) watcher_.removePaths(gone);
  for (const std::string& folder : folders) {
    if (folder.empty()) continue;
    const QString text = QFile::decodeName(QByteArray::fromStdString(folder));
    if (watched_.contains(text)) continue;
    // A folder that cannot be watched (gone, or out of watches) is still refreshed by F5.
    if (watcher_.addPath(text)) watched_.insert(text, folder);
  }
}

// The timer is not restarted by later changes: a steady stream of them is still reported once per
// interval, and never more often.
void FolderWatch::Noted(const QString& folder) {
  const auto found = watched_.constFind(folder);
  if (found == watched_.constEnd()) return;
  changed_.insert(found.value());
  if (!reportSoon_.isActive()) reportSoon_.start();
}

void FolderWatch::ReportChanges() {
  std::set<std::string> changed;
  changed.swap(changed_);
  if (!changed.empty() && report_) report_(changed);
}

}  // namespace kolvane
