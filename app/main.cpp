// Kolvane, the desktop program: runs the main window until its Exit command. The arguments are
// files or a folder to open, as the desktop's "Open With" hands them over.
#include <QApplication>

#include <string>
#include <vector>

#include "app/desktop_program.h"
#include "app/main_dialog.h"
#include "platform/heap_tuning.h"
#include "platform/huge_page_heap.h"

int main(int argc, char** argv) {
  kolvane::RestartWithHugePageHeap(argv);
  kolvane::TuneHeapForConversions();
  QApplication application(argc, argv);  // takes out the toolkit's own options
  kolvane::SetUpDesktopProgram(argv[0]);
  kolvane::MainDialog window;
  // Paths stay the bytes they were given: a name need not be valid text.
  const std::vector<std::string> paths(argv + 1, argv + argc);
  if (!paths.empty()) window.OpenPaths(paths);
  return window.exec();
}
