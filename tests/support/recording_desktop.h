#pragma once
// Stands in for the desktop while it exists: records what would be opened, and launches nothing.

#include <QStringList>

#include <string>
#include <vector>

#include "platform/ui/desktop_services.h"

namespace kolvane::test {

class RecordingDesktop : public DesktopServices {
 public:
  RecordingDesktop() { SetDesktopServices(this); }
  ~RecordingDesktop() override { SetDesktopServices(nullptr); }
  RecordingDesktop(const RecordingDesktop&) = delete;
  RecordingDesktop& operator=(const RecordingDesktop&) = delete;

  bool Explore(const std::string& folder) override {
    explored.push_back(folder);
    return !noFolderOpener;
  }
  void Open(const QString& address) override { opened << address; }

  std::vector<std::string> explored;  // paths in bytes
  bool noFolderOpener = false;        // Explore fails, as on a desktop with no file manager
  QStringList opened;
};

}  // namespace kolvane::test
