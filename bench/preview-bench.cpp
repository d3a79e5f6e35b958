// How the preview feels, offscreen, through the preview box's own presenter:
//  - from a focus change to the preview drawn, the CPU time of the whole process (every thread),
//    with the image library held to one thread, for a 4 MP and an 18 MP JPEG, and for the 18 MP
//    one stored sideways (EXIF orientation 6), which is turned upright as it is read;
//  - the longest stretch the user-interface thread works while a preview is made (its own CPU time
//    between two turns of its event loop), for a 16 MP PNG, a many-page TIFF and a broken file;
//  - from a focus change to the tooltip's byte size known (a conversion in the background, started
//    a moment after the preview is drawn), wall and CPU time and the peak memory, for a 4 MP and an
//    18 MP JPEG, a 16 MP PNG and the many-page TIFF, as they are and resized to 800 x 600;
//  - the preview of the 4 MP JPEG focused while the 18 MP JPEG's byte size is being worked out,
//    against the same with byte sizes held: what giving way to the preview costs it.
//  - per focus, the CPU of every thread from the focus change until all it set off is done (the
//    preview, and the byte size when it starts from the preview's picture; a byte size that needs
//    the file read again waits for the tooltip and is left out), for a 4 MP baseline JPEG of the
//    photo corpus and an 18 MP baseline and progressive JPEG made from it with `convert`, resized
//    into 800 x 600 and as they are; then the same for a byte size asked for by the tooltip.
//  - first, a walk through 50 photos of the corpus with 18 MP ones among them, each tooltip asked
//    for (or, with "walk, focus only" as the case, none): the CPU per focus and the window's peak
//    memory after it, and what the first focus on each 18 MP photo raised the peak to.
// CPU time is from getrusage (the process, every thread), not wall time: the machine may be shared.
// Fixtures are made on the first run and kept in the folder given (default: a folder under the
// system's temporary folder). The photo corpus is bench/corpus-photos (make-corpus.sh), or the
// folder in KOLVANE_BENCH_PHOTOS.
//   kolvane-preview-bench [runs] [fixture folder] [tiff pages] [only cases whose name has this]
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHelpEvent>
#include <QLabel>
#include <QTimer>

#include <Magick++.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <list>
#include <random>
#include <string>
#include <vector>

#include "app/preview_presenter.h"
#include "engine/decode/image_library.h"
#include "platform/heap_tuning.h"
#include "platform/huge_page_heap.h"

namespace {

namespace fs = std::filesystem;
using kolvane::ConversionSettings;
using kolvane::PreviewPresenter;

constexpr int kDefaultRuns = 5;
constexpr int kDefaultTiffPages = 300;
constexpr int kBoxWidth = 156, kBoxHeight = 123;  // the preview box at the default font
constexpr int kTiffPageWidth = 640, kTiffPageHeight = 480;
constexpr int kTickMs = 1;                      // how often the event loop is looked at
constexpr int kWaitLimitMs = 120'000;
// How far into the background conversion the next file is focused.
constexpr int kInFlightMs = 150;

struct Fixture {
  const char* name;
  int width, height;
  const char* goal;
};

// A picture with edges, flat parts and fine noise, so that decoding costs what a photo costs.
Magick::Image PhotoLike(int width, int height, unsigned seed) {
  std::mt19937 random(seed);
  Magick::Image picture(Magick::Geometry(width, height), Magick::Color("grey40"));
  std::uniform_int_distribution<int> x(0, width), y(0, height), level(0, 255);
  std::list<Magick::Drawable> shapes;
  for (int i = 0; i < 400; ++i) {
    char colour[16];
    std::snprintf(colour, sizeof colour, "#%02x%02x%02x", level(random), level(random), level(random));
    shapes.push_back(Magick::DrawableFillColor(Magick::Color(colour)));
    const int left = x(random), top = y(random);
    if (i % 2) shapes.push_back(Magick::DrawableRectangle(left, top, left + width / 10, top + height / 12));
    else shapes.push_back(Magick::DrawableCircle(left, top, left + width / 25, top));
  }
  picture.draw(shapes);
  picture.blur(0, 2.0);
  picture.addNoise(Magick::GaussianNoise);
  picture.blur(0, 0.8);  // the grain of a camera's picture rather than raw noise
  picture.depth(8);
  return picture;
}

fs::path MakeJpeg(const fs::path& folder, const char* name, int width, int height) {
  const fs::path path = folder / name;
  if (fs::exists(path)) return path;
  Magick::Image picture = PhotoLike(width, height, 7);
  picture.quality(90);
  picture.write(path.string());
  return path;
}

// The same picture stored as a camera held on its side stores it: a viewer turns it a quarter
// clockwise. The EXIF block holds the orientation alone.
fs::path MakeSidewaysJpeg(const fs::path& folder, const char* name, int width, int height) {
  const fs::path path = folder / name;
  if (fs::exists(path)) return path;
  static constexpr char kExif[] = "Exif\0\0II*\0\x08\0\0\0\x01\0\x12\x01\x03\0\x01\0\0\0\x06\0\0\0\0\0\0\0";
  Magick::Image picture = PhotoLike(width, height, 7);
  picture.orientation(Magick::RightTopOrientation);
  picture.profile("EXIF", Magick::Blob(kExif, sizeof kExif - 1));
  picture.quality(90);
  picture.write(path.string());
  return path;
}

fs::path MakePng(const fs::path& folder, const char* name, int width, int height) {
  const fs::path path = folder / name;
  if (fs::exists(path)) return path;
  PhotoLike(width, height, 11).write(path.string());
  return path;
}

// Uncompressed pages, as a scanner writes them.
fs::path MakeTiff(const fs::path& folder, int pages) {
  const fs::path path = folder / ("pages-" + std::to_string(pages) + ".tif");
  if (fs::exists(path)) return path;
  std::vector<Magick::Image> frames;
  const Magick::Image page = PhotoLike(kTiffPageWidth, kTiffPageHeight, 13);
  for (int i = 0; i < pages; ++i) {
    frames.push_back(page);
    frames.back().compressType(Magick::NoCompression);
  }
  Magick::writeImages(frames.begin(), frames.end(), path.string());
  return path;
}

fs::path MakeBroken(const fs::path& folder) {
  const fs::path path = folder / "broken.jpg";
  std::ofstream(path) << "\xFF\xD8\xFF not really a picture";
  return path;
}

// The first baseline JPEG of at least 4 MP in the photo corpus; empty when there is none.
fs::path CorpusBaselineJpeg(const fs::path& corpus) {
  constexpr std::size_t kFourMegapixels = 4'000'000;
  std::error_code error;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(corpus, error)) {
    if (entry.path().extension() == ".jpg") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    Magick::Image picture;
    picture.ping(file.string());
    if (picture.columns() * picture.rows() >= kFourMegapixels && picture.interlaceType() == Magick::NoInterlace) {
      return file;
    }
  }
  return {};
}

// `source` enlarged to about 18 MP with `convert`, as a camera of that size stores it.
fs::path MakeEighteenMegapixels(const fs::path& source, const fs::path& folder, bool progressive) {
  const fs::path path = folder / (source.stem().string() + (progressive ? "-18mp-progressive.jpg" : "-18mp.jpg"));
  if (fs::exists(path)) return path;
  const std::string command = "convert '" + source.string() + "' -resize 5376x3360 -quality 90 " +
                              (progressive ? "-interlace Plane " : "") + "'" + path.string() + "'";
  if (std::system(command.c_str()) != 0) return {};
  return path;
}

// A phone's photo: 12 MP HEIC with a thumbnail picture of 320 pixels inside (heif-enc of
// libheif-examples, a bench dependency); empty when it cannot be made.
fs::path MakePhoneHeic(const fs::path& source, const fs::path& folder) {
  const fs::path path = folder / (source.stem().string() + "-12mp-with-thumbnail.heic");
  if (fs::exists(path)) return path;
  const fs::path picture = folder / "phone-picture.png";
  const std::string command = "convert '" + source.string() + "' -resize '4032x3024!' '" + picture.string() +
                              "' && heif-enc -q 80 -t 320 '" + picture.string() + "' -o '" + path.string() +
                              "' >/dev/null";
  const bool made = std::system(command.c_str()) == 0;
  fs::remove(picture);
  return made ? path : fs::path{};
}

double ProcessCpuMs() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// User-mode CPU of the calling thread: what our code and the libraries do, without the kernel's
// page-fault and interrupt work that lands on whichever thread happens to run.
double ThreadUserMs() {
  rusage usage{};
  ::getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_utime.tv_sec * 1e3 + usage.ru_utime.tv_usec / 1e3;
}

double ThreadCpuMs() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

std::string LoadAverage() {
  std::ifstream file("/proc/loadavg");
  std::string one, five, fifteen;
  file >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

struct Measure {
  double processCpuMs = 0;    // from the focus change to the answer, every thread
  double wallMs = 0;
  double longestUiMs = 0;     // longest stretch of the UI thread's own CPU between two turns
  double longestUiUserMs = 0;  // the same, user mode only
};

// Focuses `path` and waits for the answer. With `watchUi` a timer looks at the event loop every
// millisecond and records the UI thread's CPU between two turns.
Measure FocusAndWait(PreviewPresenter& presenter, const fs::path& path, bool watchUi,
                     const ConversionSettings& settings = {}) {
  Measure m;
  QTimer ticks;
  double lastTick = ThreadCpuMs();
  double lastUserTick = ThreadUserMs();
  if (watchUi) {
    ticks.setInterval(kTickMs);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
      const double now = ThreadCpuMs(), user = ThreadUserMs();
      m.longestUiMs = std::max(m.longestUiMs, now - lastTick);
      m.longestUiUserMs = std::max(m.longestUiUserMs, user - lastUserTick);
      lastTick = now;
      lastUserTick = user;
    });
    ticks.start();
  }
  // The loop sleeps until the answer (or a tick) comes, so that waiting costs no CPU.
  QEventLoop loop;
  QObject::connect(&presenter, &PreviewPresenter::Answered, &loop, &QEventLoop::quit);
  QTimer::singleShot(kWaitLimitMs, &loop, &QEventLoop::quit);
  const double cpuBefore = ProcessCpuMs();
  QElapsedTimer wall;
  wall.start();
  presenter.Focus(path.string(), settings);
  if (presenter.Waiting()) loop.exec();
  m.wallMs = double(wall.nsecsElapsed()) / 1e6;
  m.processCpuMs = ProcessCpuMs() - cpuBefore;
  if (watchUi) {
    m.longestUiMs = std::max(m.longestUiMs, ThreadCpuMs() - lastTick);
    m.longestUiUserMs = std::max(m.longestUiUserMs, ThreadUserMs() - lastUserTick);
  }
  return m;
}

// Handles events for `ms` milliseconds.
void Pause(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// What resting the pointer on the preview does.
void AskForTooltip(QLabel& box) {
  QHelpEvent event(QEvent::ToolTip, QPoint(1, 1), box.mapToGlobal(QPoint(1, 1)));
  QCoreApplication::sendEvent(&box, &event);
}

// Focuses `path` and waits until the preview is drawn and the byte size started from it, if any,
// is known: what a focus costs while the tooltip is not asked for.
Measure FocusUntilSettled(PreviewPresenter& presenter, const fs::path& path, const ConversionSettings& settings,
                          bool* bytesKnown) {
  const double cpuBefore = ProcessCpuMs();
  Measure m = FocusAndWait(presenter, path, false, settings);
  if (presenter.ByteForecastUnderWay()) {
    QEventLoop loop;
    QObject::connect(&presenter, &PreviewPresenter::BytesForecast, &loop, &QEventLoop::quit);
    QTimer::singleShot(kWaitLimitMs, &loop, &QEventLoop::quit);
    loop.exec();
  }
  m.processCpuMs = ProcessCpuMs() - cpuBefore;
  *bytesKnown = presenter.ByteForecast().has_value();
  return m;
}

// Focuses `path` and waits until the tooltip's byte size is known, asking for the tooltip once the
// preview is drawn.
Measure FocusUntilBytes(PreviewPresenter& presenter, QLabel& box, const fs::path& path,
                        const ConversionSettings& settings) {
  Measure m;
  QEventLoop loop;
  QObject::connect(&presenter, &PreviewPresenter::BytesForecast, &loop, &QEventLoop::quit);
  QObject::connect(&presenter, &PreviewPresenter::Drawn, &loop, [&box] { AskForTooltip(box); });
  QTimer::singleShot(kWaitLimitMs, &loop, &QEventLoop::quit);
  const double cpuBefore = ProcessCpuMs();
  QElapsedTimer wall;
  wall.start();
  presenter.Focus(path.string(), settings);
  loop.exec();
  m.wallMs = double(wall.nsecsElapsed()) / 1e6;
  m.processCpuMs = ProcessCpuMs() - cpuBefore;
  return m;
}

long PeakResidentMb() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

long ResidentMb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6) / 1024;
  }
  return -1;
}

ConversionSettings FitInto800x600() {
  ConversionSettings settings;
  settings.Resize.EnableResize = true;
  settings.Resize.EnableWidth = true;
  settings.Resize.Width = 800;
  settings.Resize.EnableHeight = true;
  settings.Resize.Height = 600;
  return settings;
}

}  // namespace

// Focuses kWalkFocuses photos one after the other, as a user walks through a folder, each with its
// tooltip asked for or not, at the reset settings (the picture kept at its size, the costliest byte
// size): the window's peak and present memory after it. The photo corpus, with `large` between them.
void WalkThroughPhotos(PreviewPresenter& presenter, QLabel& box, const fs::path& corpus,
                       const std::vector<fs::path>& large, bool askTooltips) {
  constexpr int kWalkFocuses = 50;
  std::error_code error;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(corpus, error)) {
    if (entry.path().extension() == ".jpg") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  for (std::size_t i = 0; i < large.size(); ++i) {
    files.insert(files.begin() + static_cast<std::ptrdiff_t>(std::min(files.size(), (i + 1) * 7)), large[i]);
  }
  if (files.empty()) return;
  const long peakBefore = PeakResidentMb();
  const double cpuBefore = ProcessCpuMs();
  // The peak only rises: what each 18 MP photo raised it to, the first time it was focused.
  std::string largePeaks;
  for (int i = 0; i < kWalkFocuses; ++i) {
    const fs::path& file = files[i % files.size()];
    const long peakBeforeFocus = PeakResidentMb();
    bool bytesKnown = false;
    if (askTooltips) {
      FocusUntilBytes(presenter, box, file, ConversionSettings{});
    } else {
      FocusUntilSettled(presenter, file, ConversionSettings{}, &bytesKnown);
    }
    if (std::find(large.begin(), large.end(), file) != large.end() && i < static_cast<int>(files.size())) {
      largePeaks += std::string(largePeaks.empty() ? "" : ", ") + file.filename().string() + " from " + std::to_string(peakBeforeFocus) + " to " +
                    std::to_string(PeakResidentMb()) + " MB";
    }
  }
  std::printf("a walk through %d photos (%zu files, %zu of 18 MP), %s, as they are: %.0f ms CPU "
              "per focus; peak %ld MB (before it %ld MB), now %ld MB (goal: peak <= 200 MB)\n"
              "  the peak raised by %s\n",
              kWalkFocuses, files.size(), large.size(), askTooltips ? "each tooltip asked for" : "no tooltip asked for",
              (ProcessCpuMs() - cpuBefore) / kWalkFocuses, PeakResidentMb(),
              peakBefore, ResidentMb(), largePeaks.c_str());
}

int main(int argc, char** argv) {
  kolvane::RestartWithHugePageHeap(argv);  // as the desktop program does
  kolvane::TuneHeapForConversions();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultRuns;
  const fs::path folder = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path() / "kolvane-preview-bench";
  const int pages = argc > 3 ? std::max(1, std::atoi(argv[3])) : kDefaultTiffPages;
  const std::string only = argc > 4 ? argv[4] : "";
  auto wanted = [&](const std::string& name) { return name.find(only) != std::string::npos; };
  fs::create_directories(folder);

  Magick::InitializeMagick(argv[0]);
  std::printf("making fixtures in %s ...\n", folder.c_str());
  std::fflush(stdout);
  const fs::path jpeg4 = MakeJpeg(folder, "photo-2448x1632.jpg", 2448, 1632);
  const fs::path jpeg18 = MakeJpeg(folder, "photo-5184x3456.jpg", 5184, 3456);
  const fs::path jpeg18Sideways = MakeSidewaysJpeg(folder, "photo-5184x3456-orientation-6.jpg", 5184, 3456);
  const fs::path png16 = MakePng(folder, "artwork-4896x3264.png", 4896, 3264);
  const fs::path tiff = MakeTiff(folder, pages);
  const fs::path broken = MakeBroken(folder);
  kolvane::InitializeImageLibrary(argv[0]);
  kolvane::SetImageLibraryThreads(1);

  QLabel box;
  box.setFixedSize(kBoxWidth, kBoxHeight);
  PreviewPresenter presenter(&box);
  FocusAndWait(presenter, jpeg4, false);  // warms the library up

  std::printf("load average before: %s\n", LoadAverage().c_str());
  const char* photos = std::getenv("KOLVANE_BENCH_PHOTOS");
  const fs::path corpus = photos ? fs::path(photos) : fs::path(KOLVANE_BENCH_DIR) / "corpus-photos";
  // First, while nothing else has raised the peak: a user walking through a folder of photos.
  // The peak only rises: one walk a run ("walk, focus only" as the case name for the other).
  const bool askTooltips = wanted("walk, tooltips asked");
  if (askTooltips || wanted("walk, focus only")) {
    WalkThroughPhotos(presenter, box, corpus, {jpeg18, jpeg18Sideways}, askTooltips);
  }
  const fs::path corpus4 = CorpusBaselineJpeg(corpus);
  if (corpus4.empty()) {
    std::printf("no baseline JPEG of 4 MP in %s (bench/make-corpus.sh makes it): focus costs left out\n",
                corpus.c_str());
  } else {
    const fs::path corpus18 = MakeEighteenMegapixels(corpus4, folder, false);
    const fs::path corpus18Progressive = MakeEighteenMegapixels(corpus4, folder, true);
    const fs::path phoneHeic = MakePhoneHeic(corpus4, folder);
    std::printf("per focus until what it set off is done, CPU of every thread (getrusage), library on one thread "
                "(median of %d); from %s\n",
                runs, corpus4.filename().c_str());
    const struct {
      const char* name;
      fs::path path;
      double goalResizedMs, goalAsItIsMs;  // 0: none
    } focusCases[] = {{"4 MP baseline", corpus4, 40, 0},
                      {"18 MP baseline", corpus18, 120, 0},
                      {"18 MP progressive", corpus18Progressive, 200, 300},
                      {"12 MP HEIC with a thumbnail", phoneHeic, 100, 0}};
    const struct {
      const char* name;
      ConversionSettings settings;
      bool resized;
    } focusSettings[] = {{"into 800 x 600", FitInto800x600(), true}, {"as it is", ConversionSettings{}, false}};
    for (const auto& s : focusSettings) {
      for (const auto& c : focusCases) {
        if (!wanted(c.name) || c.path.empty()) continue;
        std::vector<double> cpu, tipCpu;
        bool bytesKnown = false;
        for (int i = 0; i < runs; ++i) {
          FocusAndWait(presenter, broken, false);  // a different file each time
          cpu.push_back(FocusUntilSettled(presenter, c.path, s.settings, &bytesKnown).processCpuMs);
          FocusAndWait(presenter, broken, false);
          tipCpu.push_back(FocusUntilBytes(presenter, box, c.path, s.settings).processCpuMs);
        }
        const double goal = s.resized ? c.goalResizedMs : c.goalAsItIsMs;
        char goalText[32] = "";
        if (goal > 0) std::snprintf(goalText, sizeof goalText, "(goal <= %.0f)", goal);
        std::printf("  %-27s %-15s %7.1f ms CPU %-14s byte size %-24s; with the tooltip asked %7.1f ms CPU\n",
                    c.name, s.name, Median(cpu), goalText,
                    bytesKnown ? "from the preview's read" : "waits for the tooltip", Median(tipCpu));
      }
    }
  }
  std::printf("focus change to preview drawn, CPU of every thread, library on one thread (median of %d)\n", runs);
  struct CpuCase {
    const char* name;
    fs::path path;
    double goalMs;
  } cpuCases[] = {{"4 MP JPEG (2448 x 1632)", jpeg4, 40},
                  {"18 MP JPEG (5184 x 3456)", jpeg18, 120},
                  {"18 MP JPEG, orientation 6", jpeg18Sideways, 120}};
  for (const CpuCase& c : cpuCases) {
    if (!wanted(c.name)) continue;
    std::vector<double> cpu, wall;
    for (int i = 0; i < runs; ++i) {
      const Measure m = FocusAndWait(presenter, c.path, false);
      cpu.push_back(m.processCpuMs);
      wall.push_back(m.wallMs);
    }
    std::printf("  %-28s %7.1f ms CPU (goal <= %.0f)  %7.1f ms wall\n", c.name, Median(cpu), c.goalMs, Median(wall));
  }

  std::printf("longest stretch of the UI thread's own CPU while a preview is made (worst of %d; goal <= 50 ms)\n", runs);
  struct UiCase {
    std::string name;
    fs::path path;
  } uiCases[] = {{"16 MP PNG (4896 x 3264)", png16},
                 {std::to_string(pages) + "-page TIFF (640 x 480)", tiff},
                 {"broken file", broken},
                 {"18 MP JPEG", jpeg18}};
  for (const UiCase& c : uiCases) {
    if (!wanted(c.name)) continue;
    double longest = 0, longestUser = 0, wall = 0;
    for (int i = 0; i < runs; ++i) {
      const Measure m = FocusAndWait(presenter, c.path, true);
      longest = std::max(longest, m.longestUiMs);
      longestUser = std::max(longestUser, m.longestUiUserMs);
      wall = std::max(wall, m.wallMs);
    }
    std::printf("  %-28s %7.2f ms, %6.2f ms of it in user mode   (preview after %.0f ms wall at worst)\n",
                c.name.c_str(), longest, longestUser, wall);
  }

  std::printf("focus change to the tooltip's byte size, CPU of every thread and wall, with the %d ms wait after "
              "the preview (median of %d); peak and present memory after\n",
              kolvane::kByteForecastDelayMs, runs);
  struct BytesCase {
    const char* name;
    fs::path path;
  } bytesCases[] = {{"4 MP JPEG", jpeg4}, {"18 MP JPEG", jpeg18}, {"16 MP PNG", png16}, {"TIFF", tiff}};
  const struct {
    const char* name;
    ConversionSettings settings;
  } bytesSettings[] = {{"as it is", ConversionSettings{}}, {"into 800 x 600", FitInto800x600()}};
  for (const auto& s : bytesSettings) {
    for (const BytesCase& c : bytesCases) {
      if (!wanted(c.name)) continue;
      std::vector<double> cpu, wall;
      for (int i = 0; i < runs; ++i) {
        FocusAndWait(presenter, broken, false);  // a different file each time
        const Measure m = FocusUntilBytes(presenter, box, c.path, s.settings);
        cpu.push_back(m.processCpuMs);
        wall.push_back(m.wallMs);
      }
      std::printf("  %-11s %-15s %7.0f ms CPU  %7.0f ms wall  peak %4ld MB, now %4ld MB\n", c.name, s.name,
                  Median(cpu), Median(wall), PeakResidentMb(), ResidentMb());
    }
  }

  if (wanted("4 MP JPEG")) {
    std::printf("preview of the 4 MP JPEG focused %d ms after the 18 MP JPEG's preview (median of %d)\n",
                kolvane::kByteForecastDelayMs + kInFlightMs, runs);
    for (const bool held : {true, false}) {
      std::vector<double> cpu, wall;
      presenter.HoldByteForecasts(held);
      for (int i = 0; i < runs; ++i) {
        FocusAndWait(presenter, jpeg18, false);
        Pause(kolvane::kByteForecastDelayMs + kInFlightMs);
        const Measure m = FocusAndWait(presenter, jpeg4, false);
        cpu.push_back(m.processCpuMs);
        wall.push_back(m.wallMs);
      }
      std::printf("  %-44s %7.1f ms CPU  %7.1f ms wall\n",
                  held ? "byte sizes held (none under way)" : "its byte size under way, given up", Median(cpu),
                  Median(wall));
    }
    presenter.HoldByteForecasts(false);
  }
  std::printf("load average after: %s\n", LoadAverage().c_str());
  return 0;
}
