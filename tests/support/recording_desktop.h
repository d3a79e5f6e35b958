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

  void Explore(const std::string& folder) override { explored.push_back(folder); }
  void Open(const QString& address) override { opened << address; }

  std::vector<std::string> explored;  // paths in bytes
  QStringList opened;
};

}  // namespace kolvane::test
