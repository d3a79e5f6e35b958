#include "app/desktop_program.h"

#include <QApplication>

#include "controls/resource_bitmap.h"
#include "engine/decode/image_library.h"
#include "platform/ui/application_setup.h"

namespace kolvane {

void SetUpDesktopProgram(const char* programPath) {
  SetUpApplication();
  // Every window without an icon of its own shows the application's.
  QApplication::setWindowIcon(ProgramIcon());
  InitializeImageLibrary(programPath);
}

}  // namespace kolvane
