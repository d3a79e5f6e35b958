#pragma once
// Opening folders and addresses in the user's desktop programs. Tests install a recorder so that
// no program is ever launched.

#include <QString>

#include <string>

namespace kolvane {

class DesktopServices {
 public:
  virtual ~DesktopServices() = default;
  // Shows a folder, given by the bytes of its path, in the file manager. False when the desktop
  // has no program that shows folders, or it could not be started.
  virtual bool Explore(const std::string& folder) = 0;
  // Opens an address (web page, "mailto:") in its program.
  virtual void Open(const QString& address) = 0;
};

// The process-wide services; by default the desktop's own (QDesktopServices).
DesktopServices& Desktop();
// Replaces the services (tests); nullptr restores the desktop's own. The caller keeps ownership.
void SetDesktopServices(DesktopServices* services);

}  // namespace kolvane
