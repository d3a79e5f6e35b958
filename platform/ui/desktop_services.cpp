/*
 * Gives the process one DesktopServices: a function-local SystemDesktopServices forwarding to
 * QDesktopServices, unless SetDesktopServices installed another. Explore turns the folder's bytes
 * into an address with FileUrl.
 */
#include "platform/ui/desktop_services.h"

#include <QDesktopServices>
#include <QUrl>

#include "platform/ui/byte_text.h"

namespace kolvane {

namespace {

class SystemDesktopServices : public DesktopServices {
 public:
  bool Explore(const std::string& folder) override { return QDesktopServices::openUrl(FileUrl(folder)); }
  void Open(const QString& address) override { QDesktopServices::openUrl(QUrl(address)); }
};

DesktopServices* installed = nullptr;

}  // namespace

DesktopServices& Desktop() {
  static SystemDesktopServices system;
  // Checked on each call, so installing or clearing a replacement takes effect at once.
  return installed ? *installed : system;
}

void SetDesktopServices(DesktopServices* services) { installed = services; }

}  // namespace kolvane
