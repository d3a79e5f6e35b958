// Kolvane, the desktop program: runs the main window until its Exit command. The arguments are
// files or a folder to open, as the desktop's "Open With" hands them over.
#include <QApplication>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/desktop_program.h"
#include "app/main_dialog.h"
#include "app/product_info.h"
#include "app/ui_translations.h"
#include "platform/heap_tuning.h"
#include "platform/huge_page_heap.h"

namespace {

// What the shell and the man page (made from it at build time) say of the program.
constexpr const char* kUsage = R"(Usage: kolvane [FILE]... | [FOLDER]
Browses folders, previews and converts images to JPEG files, in a window.

With FILEs, opens the folder of the first file with the given files selected and
the first one previewed, ready to convert; with a FOLDER, opens that folder.

Options:
  -h, --help     show this help and exit
      --version  show the version and exit

The toolkit's own options, such as -platform NAME or -style NAME, are taken too.
To convert from a shell or a script, use kolvane-convert.
)";

// Answers --help and --version, given first, without opening a window (nor needing a display).
bool AnsweredOnTheTerminal(int argc, char** argv) {
  if (argc < 2) return false;
  const std::string_view first = argv[1];
  if (first == "-h" || first == "--help") {
    std::fputs(kUsage, stdout);
    return true;
  }
  if (first == "--version") {
    std::printf("kolvane %s\n", kolvane::product::kVersion);
    return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (AnsweredOnTheTerminal(argc, argv)) return 0;
  kolvane::RestartWithHugePageHeap(argv);
  kolvane::TuneHeapForConversions();
  QApplication application(argc, argv);  // takes out the toolkit's own options
  kolvane::SetUpDesktopProgram(argv[0]);
  kolvane::InstallTranslations(QLocale::system());
  kolvane::MainDialog window;
  // Paths stay the bytes they were given: a name need not be valid text.
  const std::vector<std::string> paths(argv + 1, argv + argc);
  if (!paths.empty()) window.OpenPaths(paths);
  return window.exec();
}
