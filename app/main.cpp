// Kolvane, the desktop program: runs the main window until its Exit command.
#include <QApplication>

#include "app/desktop_program.h"
#include "app/main_dialog.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  kolvane::SetUpDesktopProgram(argv[0]);
  kolvane::MainDialog window;
  return window.exec();
}
