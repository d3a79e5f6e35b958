// How fast the browser is on large folders, offscreen: listing a folder of 10,000 images until
// the list is ready to draw, in each view; painting the visible rows at several scroll positions;
// and opening a folder tree node with 1,000 sub-folders. Prints milliseconds.
//   kolvane-file-list-bench [files] [sub-folders]
#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "browser/file_list.h"
#include "browser/folder_tree.h"
#include "platform/shell_namespace.h"
#include "res/resource_ids.h"

namespace {

namespace fs = std::filesystem;
using kolvane::ids::kViewDetails;
using kolvane::ids::kViewLargeIcons;
using kolvane::ids::kViewList;
using kolvane::ids::kViewSmallIcons;

// Used when no count is given on the command line; std::atoi turns a non-number into 0, which
// makes an empty image folder.
constexpr int kDefaultFiles = 10'000;
constexpr int kDefaultSubFolders = 1'000;
constexpr int kRuns = 3;
constexpr int kScrollStops = 5;  // 0 %, 25 %, 50 %, 75 %, 100 %
// Cycled by file number, so the list meets upper-case and four-letter extensions as well as the
// common ones.
const char* const kExtensions[] = {".jpg", ".png", ".tif", ".gif", ".JPG", ".jpeg"};

struct View {
  int button;
  const char* name;
};
constexpr View kViews[] = {
    {kViewDetails, "Details"}, {kViewList, "List"}, {kViewSmallIcons, "Small Icons"}, {kViewLargeIcons, "Large Icons"}};

// mkdtemp replaces the XXXXXX in place, so the pattern string must be writable; the destructor
// removes the whole tree, fixtures included.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "kolvane-bench-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~ScratchFolder() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The temporary stream creates, or truncates, an empty file and closes it at the end of the
// statement.
void Touch(const fs::path& path) { std::ofstream{path}; }

// Empty files with image extensions (a tenth of them text files the list leaves out).
void MakeImageFolder(const fs::path& folder, int files) {
  fs::create_directories(folder);
  char name[64];
  for (int i = 0; i < files; ++i) {
    // The zero-padded number keeps names in creation order: i = 7 gives "IMG_00007.png".
    std::snprintf(name, sizeof name, "IMG_%05d%s", i, kExtensions[i % std::size(kExtensions)]);
    Touch(folder / name);
    // Every tenth number, 0 included, so 10,000 images bring 1,000 text files.
    if (i % 10 == 0) {
      std::snprintf(name, sizeof name, "notes_%05d.txt", i);
      Touch(folder / name);
    }
  }
}

// Sub-folders holding a few files; every other one holds a folder of its own.
void MakeWideFolder(const fs::path& folder, int subFolders) {
  char name[64];
  for (int i = 0; i < subFolders; ++i) {
    std::snprintf(name, sizeof name, "Folder %d", i);
    const fs::path sub = folder / name;
    // create_directories also makes `sub`, so even-numbered folders get a child folder and odd
    // ones none.
    fs::create_directories(i % 2 == 0 ? sub / "inner" : sub);
    for (const char* file : {"a.jpg", "b.png", "c.txt"}) Touch(sub / file);
  }
}

double Ms(const QElapsedTimer& timer) { return timer.nsecsElapsed() / 1e6; }

// Collects one time per run or scroll stop; Print reports only the smallest and largest.
struct Figures {
  std::vector<double> values;
  void Add(double ms) { values.push_back(ms); }
  void Print(const char* what) const {
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    std::printf("  %-44s best %8.2f ms   worst %8.2f ms\n", what, *low, *high);
  }
};

// The List view lays items out in columns and scrolls sideways; the other views scroll down.
QScrollBar* ScrollBarOf(QAbstractItemView* view, int button) {
  return button == kViewList ? view->horizontalScrollBar() : view->verticalScrollBar();
}

// One timer runs across each fill, layout and paint, so the layout and paint figures include the
// steps before them: fill 30 ms then layout 45 ms means layout alone took 15 ms.
void BenchList(const kolvane::ShellNamespace& shell, const fs::path& folder) {
  kolvane::FileList list(shell);
  list.resize(640, 480);
  list.show();
  for (const View& view : kViews) {
    list.SetView(view.button);
    Figures fill, layout, paint, cold, warm;
    for (int run = 0; run < kRuns; ++run) {
      // Empties the list so each run fills it from nothing rather than from the previous run's
      // rows.
      list.RemoveAllItems();
      QElapsedTimer timer;
      timer.start();
      list.ShowFolder(folder.string());
      fill.Add(Ms(timer));
      // Forces the layout now instead of on a later turn of the event loop, which this code never
      // runs.
      list.CurrentView()->doItemsLayout();
      layout.Add(Ms(timer));
      // Grabbing the viewport paints it into a pixmap, which works offscreen.
      list.CurrentView()->viewport()->grab();
      paint.Add(Ms(timer));
    }
    // Scrolling: the first paint at a place computes its rows' texts, the second finds them kept.
    QAbstractItemView* itemView = list.CurrentView();
    QScrollBar* bar = ScrollBarOf(itemView, view.button);
    for (int stop = 0; stop < kScrollStops; ++stop) {
      bar->setValue(bar->maximum() * stop / (kScrollStops - 1));
      QElapsedTimer timer;
      timer.start();
      itemView->viewport()->grab();
      cold.Add(Ms(timer));
      timer.restart();
      itemView->viewport()->grab();
      warm.Add(Ms(timer));
    }
    std::printf("%s: %d images listed\n", view.name, list.Model().rowCount());
    fill.Print("filled (folder read, rows made)");
    layout.Print("laid out (ready to draw)");
    paint.Print("first screen painted");
    cold.Print("paint after a scroll, first time there");
    warm.Print("paint after a scroll, again");
  }
}

void BenchTree(const kolvane::ShellNamespace& shell) {
  Figures open;
  int rows = 0;
  for (int run = 0; run < kRuns; ++run) {
    // A new tree each run, so the wide node is never already open.
    kolvane::FolderTree tree(shell);
    tree.resize(320, 480);
    tree.show();
    tree.Initialise();  // opens the home folder, whose only sub-folder is the wide one
    const QModelIndex wide = tree.Model().index(0, 0, tree.Model().index(0, 0));
    QElapsedTimer timer;
    timer.start();
    tree.expand(wide);
    tree.doItemsLayout();
    tree.viewport()->grab();
    open.Add(Ms(timer));
    // Only the last run's count is printed.
    rows = tree.Model().rowCount(wide);
  }
  std::printf("Folder tree: a node with %d sub-folders\n", rows);
  open.Print("opened, laid out and painted");
}

}  // namespace

int main(int argc, char** argv) {
  // Chosen before QApplication exists, since the platform is picked when it is built; a platform
  // set by the user is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const int files = argc > 1 ? std::atoi(argv[1]) : kDefaultFiles;
  const int subFolders = argc > 2 ? std::atoi(argv[2]) : kDefaultSubFolders;

  ScratchFolder scratch;
  const fs::path home = scratch.path() / "home";
  MakeImageFolder(scratch.path() / "images", files);
  MakeWideFolder(home / "wide", subFolders);
  // The image folder lies outside home, so the tree sees only the wide folder.
  const kolvane::ShellNamespace shell({home.string(), (home / "Desktop").string(), {}});

  BenchList(shell, scratch.path() / "images");
  BenchTree(shell);
  return 0;
}
