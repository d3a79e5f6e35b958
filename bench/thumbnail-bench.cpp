// Thumbnails in the file list, offscreen: a folder of photos in Large Icons.
//  - Scrolling from top to bottom and back while the thumbnails are made: the longest stall of the
//    user-interface thread (the longest gap between the ticks of a 1 ms timer).
//  - With the cache filled: the time from showing the folder until every row of the visible screen
//    shows its thumbnail.
// The photos (3.8 MP JPEGs; a few distinct pictures, hard-linked under 1,000 names) are made once
// and kept in $TMPDIR/kolvane-thumbnail-bench-photos; the thumbnail cache is a fresh folder.
//   kolvane-thumbnail-bench [photos]
#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QScrollBar>
#include <QEventLoop>
#include <QTimer>

#include <Magick++.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include <sys/resource.h>
#include <time.h>

#include "app/desktop_program.h"
#include "browser/file_list.h"
#include "browser/thumbnail_queue.h"
#include "platform/shell_namespace.h"
#include "res/resource_ids.h"

namespace {

namespace fs = std::filesystem;

constexpr int kDefaultPhotos = 1'000;
constexpr int kDistinctPhotos = 12;
constexpr int kPhotoWidth = 2400;
constexpr int kPhotoHeight = 1600;
constexpr int kScrollSteps = 150;  // each way
constexpr int kScrollStepMs = 20;
constexpr int kWarmRuns = 5;
constexpr int kWindowWidth = 1024;
constexpr int kWindowHeight = 720;

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string one, five, fifteen;
  in >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

// Noise blurred into blotches over a colour: JPEGs of the size and cost of camera pictures.
void MakePhoto(const fs::path& path, int index) {
  Magick::Image photo(Magick::Geometry(kPhotoWidth, kPhotoHeight),
                      Magick::ColorHSL(index / double(kDistinctPhotos), 0.6, 0.5));
  photo.addNoise(Magick::GaussianNoise);
  photo.blur(0, 2);
  photo.quality(90);
  photo.write(path.string());
}

fs::path PhotoFolder(int photos) {
  const fs::path folder = fs::temp_directory_path() / "kolvane-thumbnail-bench-photos";
  const fs::path last = folder / ("IMG_" + std::to_string(photos - 1) + ".jpg");
  if (fs::exists(last)) return folder;
  std::printf("making %d photos in %s...\n", photos, folder.c_str());
  fs::create_directories(folder / "distinct");
  for (int i = 0; i < kDistinctPhotos; ++i) {
    const fs::path distinct = folder / "distinct" / (std::to_string(i) + ".jpg");
    if (!fs::exists(distinct)) MakePhoto(distinct, i);
  }
  for (int i = 0; i < photos; ++i) {
    const fs::path name = folder / ("IMG_" + std::to_string(i) + ".jpg");
    std::error_code error;
    fs::remove(name, error);
    fs::create_hard_link(folder / "distinct" / (std::to_string(i % kDistinctPhotos) + ".jpg"), name);
  }
  return folder;
}

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "kolvane-thumbnail-cache-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~ScratchFolder() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

double ThreadCpuMs() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

double ProcessCpuMs() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// The longest time the event loop went without running a 1 ms timer: on the wall clock (which
// counts time the system gave to other processes) and in the thread's own CPU time.
class StallMeter {
 public:
  StallMeter() {
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const double now = clock_.nsecsElapsed() / 1e6;
      const double cpu = ThreadCpuMs();
      if (lastWall_ >= 0) {
        longestWall_ = std::max(longestWall_, now - lastWall_);
        longestCpu_ = std::max(longestCpu_, cpu - lastCpu_);
      }
      lastWall_ = now;
      lastCpu_ = cpu;
    });
    clock_.start();
    timer_.start();
  }
  double LongestWallMs() const { return longestWall_; }
  double LongestCpuMs() const { return longestCpu_; }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  double lastWall_ = -1, lastCpu_ = 0;
  double longestWall_ = 0, longestCpu_ = 0;
};

std::vector<int> VisibleRows(kolvane::FileList& list) {
  QAbstractItemView* view = list.CurrentView();
  const QRect shown = view->viewport()->rect();
  std::vector<int> rows;
  for (int row = 0; row < list.Model().rowCount(); ++row) {
    if (view->visualRect(list.Model().index(row, 0)).intersects(shown)) rows.push_back(row);
  }
  return rows;
}

bool AllHaveThumbnails(kolvane::FileList& list, const std::vector<int>& rows) {
  return std::all_of(rows.begin(), rows.end(), [&](int row) { return list.Model().HasThumbnail(row); });
}

// Handles events for that long, sleeping between them.
void Wait(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// Events are handled until the rows have their thumbnails; the milliseconds it took, or -1.
double WaitForThumbnails(kolvane::FileList& list, const QElapsedTimer& since, int timeoutMs = 60'000) {
  std::vector<int> rows;
  QTimer wakeUp;  // so that a wait for events ends by the time-out
  wakeUp.start(timeoutMs);
  while (since.elapsed() < timeoutMs) {
    QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (rows.empty()) rows = VisibleRows(list);
    if (!rows.empty() && AllHaveThumbnails(list, rows)) return since.nsecsElapsed() / 1e6;
  }
  return -1;
}

std::unique_ptr<kolvane::FileList> OpenList(const kolvane::ShellNamespace& shell, const fs::path& folder) {
  auto list = std::make_unique<kolvane::FileList>(shell);
  list->resize(kWindowWidth, kWindowHeight);
  list->SetView(kolvane::ids::kViewLargeIcons);
  list->ShowFolder(folder.string());
  list->show();
  return list;
}

void ScrollOnceOverAndBack(kolvane::FileList& list) {
  QScrollBar* bar = list.CurrentView()->verticalScrollBar();
  for (int step = 0; step <= 2 * kScrollSteps; ++step) {
    const int along = step <= kScrollSteps ? step : 2 * kScrollSteps - step;
    bar->setValue(bar->maximum() * along / kScrollSteps);
    Wait(kScrollStepMs);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  kolvane::SetUpDesktopProgram(argv[0]);
  const int photos = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultPhotos;
  const fs::path folder = PhotoFolder(photos);
  ScratchFolder cache;
  ::setenv("XDG_CACHE_HOME", cache.path().c_str(), 1);
  const kolvane::ShellNamespace shell({fs::temp_directory_path().string(), fs::temp_directory_path().string(), {}});

  std::printf("%d photos of %dx%d, Large Icons in %dx%d; %u cores, %u thumbnail worker(s); load %s\n", photos,
              kPhotoWidth, kPhotoHeight, kWindowWidth, kWindowHeight, std::thread::hardware_concurrency(),
              kolvane::ThumbnailQueue::WorkerCount(), LoadAverage().c_str());
  {
    auto list = OpenList(shell, folder);
    Wait(500);  // the first paint loads the icon theme and the type database: not part of scrolling
    StallMeter stalls;
    QElapsedTimer timer;
    timer.start();
    ScrollOnceOverAndBack(*list);
    const double scrollMs = timer.nsecsElapsed() / 1e6;
    std::printf("  scrolling over %d photos and back in %.1f s while thumbnails are made: longest stall %.1f ms"
                " (%.1f ms of the thread's own CPU time)\n",
                photos, scrollMs / 1000, stalls.LongestWallMs(), stalls.LongestCpuMs());
    timer.restart();
    const double firstScreen = WaitForThumbnails(*list, timer);
    std::printf("  then the first screen's thumbnails, not cached yet: %.0f ms more\n", firstScreen);
  }
  // The window is open; the user goes to the folder, whose thumbnails are all cached.
  double best = 1e9, worst = 0, cpu = 0;
  std::size_t visible = 0;
  auto list = OpenList(shell, folder);
  Wait(500);
  for (int run = 0; run < kWarmRuns; ++run) {
    list->RemoveAllItems();
    Wait(50);
    QElapsedTimer timer;
    const double cpuBefore = ProcessCpuMs();
    timer.start();
    list->ShowFolder(folder.string());
    const double ms = WaitForThumbnails(*list, timer);
    cpu += ProcessCpuMs() - cpuBefore;
    visible = VisibleRows(*list).size();
    best = std::min(best, ms);
    worst = std::max(worst, ms);
  }
  std::printf("  cached thumbnails of a visible screen (%zu rows) shown after: best %.1f ms, worst %.1f ms"
              " (%.1f ms CPU on average, all threads)\n",
              visible, best, worst, cpu / kWarmRuns);
  // Of that, the workers' part: finding and reading the cached files and making icons of them.
  const kolvane::ThumbnailMaker maker(kolvane::DesktopThumbnailCache());
  const int iconPixels = list->Icons().iconSize().width();
  QElapsedTimer timer;
  timer.start();
  for (const int row : VisibleRows(*list)) {
    const kolvane::ThumbnailResult found = maker.Make(list->Model().PathAt(row), kolvane::ThumbnailSizeFor(iconPixels));
    if (found.image) kolvane::ThumbnailIcon(*found.image, iconPixels, 1);
  }
  std::printf("  of which reading the %zu cached thumbnails and scaling them to icons, on one thread: %.1f ms\n",
              visible, timer.nsecsElapsed() / 1e6);
  std::printf("load after: %s\n", LoadAverage().c_str());
  return 0;
}
