#include "platform/ui/application_setup.h"

#include <QCoreApplication>
#include <QtGlobal>

// Resources of a static library must be registered by name, outside any namespace.
static void RegisterResources() { Q_INIT_RESOURCE(kolvane); }

namespace kolvane {

void SetUpApplication() {
  RegisterResources();
  QCoreApplication::setOrganizationName(kOrganisationName);
  QCoreApplication::setApplicationName(kApplicationName);
}

}  // namespace kolvane
