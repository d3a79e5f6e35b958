#pragma once
// Watches folders for changes on disk and reports them in batches: however many changes come (a
// run writing a thousand files into a watched folder), they are told at most once per interval,
// with every folder that changed since the last report, so the views redraw at most that often.

#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QTimer>

#include <functional>
#include <set>
#include <string>

namespace kolvane {

class FolderWatch : public QObject {
  Q_OBJECT
 public:
  using Report = std::function<void(const std::set<std::string>& changedFolders)>;
  static constexpr int kReportIntervalMs = 1000;

  explicit FolderWatch(Report report, QObject* parent = nullptr);

  // Watches exactly these folders (absolute paths in bytes) from now on.
  void WatchOnly(const std::set<std::string>& folders);

 private:
  void Noted(const QString& folder);
  void ReportChanges();

  Report report_;
  QFileSystemWatcher watcher_;
  QHash<QString, std::string> watched_;  // the watcher's path text, and the bytes it stands for
  std::set<std::string> changed_;
  QTimer reportSoon_;
};

}  // namespace kolvane
