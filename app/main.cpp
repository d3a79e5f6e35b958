// Kolvane, the desktop program: runs the main window until its Exit command.
#include <QApplication>

#include "app/main_dialog.h"
#include "engine/image_library.h"
#include "platform/ui/application_setup.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  kolvane::SetUpApplication();
  kolvane::InitializeImageLibrary(argv[0]);
  kolvane::MainDialog window;
  return window.exec();
}
