#include <QApplication>

#include "engine/image_library.h"
#include "platform/ui/application_setup.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  kolvane::SetUpApplication();
  kolvane::InitializeImageLibrary(argv[0]);
  return 0;
}
