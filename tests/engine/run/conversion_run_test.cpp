#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <functional>
#include <map>

#include "cli/convert_process.h"
#include "engine/run/conversion_run.h"
#include "engine/run/output_fate.h"
#include "engine/run/run_engine.h"
#include "settings/settings_file.h"
#include "support/test_support.h"

namespace kolvane {
namespace {

using test::MakeGradientImage;
using test::ReadText;
using test::TempDir;
using test::WriteImage;
using test::WriteText;
namespace fs = std::filesystem;

// Settings a test may change at any point, also while the run goes on: the run reads them on the
// thread that drives it, which is the test's.
class ChangeableSettings : public SettingsSource {
 public:
  ConversionSettings settings;
  JpegParameters jpeg;
  SettingsInUse SettingsNow() const override { return {settings, jpeg}; }
};

// Answers the run's questions from a script and records what it was told.
class ScriptedObserver : public ConversionObserver {
 public:
  std::deque<OverwriteChoice> choices;
  bool createFolder = true;
  int cancelFromShow = 0;  // ShowFile call (1-based) from which the run is told to stop; 0 = never
  std::function<void()> whileFirstShown;  // what the user does while the first file is shown

  std::vector<std::string> events;
  std::vector<std::string> shown;
  std::vector<std::string> questions;
  std::uint64_t fileCount = 0;
  int failures = 0;
  std::string chosenFolder, refusal, failedFile, failure, explored;

  void RunRefused(const std::string& message) override { refusal = message; }
  bool ConfirmCreateFolder(const std::string& folder) override {
    events.push_back("create? " + folder);
    return createFolder;
  }
  void OutputFolderChosen(const std::string& folder) override { chosenFolder = folder; }
  void SetFileCount(std::uint64_t count) override { fileCount = count; }
  bool ShowFile(const std::string& from, const std::string& to) override {
    shown.push_back(from + " -> " + to);
    if (shown.size() == 1 && whileFirstShown) whileFirstShown();
    return cancelFromShow == 0 || static_cast<int>(shown.size()) < cancelFromShow;
  }
  OverwriteChoice AskOverwrite(const std::string& path) override {
    questions.push_back(fs::path(path).filename().string());
    OverwriteChoice c = choices.empty() ? OverwriteChoice::Cancel : choices.front();
    if (!choices.empty()) choices.pop_front();
    return c;
  }
  void RunFailed(const std::string& file, const std::string& message) override {
    ++failures;
    failedFile = file;
    failure = message;
  }
  void ExploreFolder(const std::string& folder) override { explored = folder; }
  void FileConverted(const std::string&, const std::string& out) override {
    events.push_back("wrote " + fs::path(out).filename().string());
  }
  void FileSkipped(const std::string&, const std::string& out, const std::string& reason) override {
    events.push_back("skipped " + fs::path(out).filename().string() + (reason.empty() ? "" : ": " + reason));
  }
  void FileUnreadable(const std::string& in, const std::string&) override {
    events.push_back("unreadable " + fs::path(in).filename().string());
  }
  void FileDamaged(const std::string& in, const std::string& reason) override {
    events.push_back("damaged " + fs::path(in).filename().string() + ": " + reason);
  }
};

std::string SizeOf(const fs::path& path) {
  Magick::Image image;
  image.ping(path.string());
  return std::to_string(image.columns()) + "x" + std::to_string(image.rows());
}

class Selection : public SelectedFiles {
 public:
  std::vector<std::string> paths;
  std::size_t Count() const override { return paths.size(); }
  std::string PathAt(std::size_t i) const override { return paths[i]; }
};

class ConversionRunTest : public testing::Test {
 protected:
  ConversionRunTest() {
    fs::create_directory(in());
    fs::create_directory(out());
    settings.settings.FileNames.Folder = out();
  }
  std::string in() const { return (dir / "in").string(); }
  std::string out() const { return (dir / "out").string(); }
  void Image(const std::string& relative) {
    fs::create_directories((dir / "in" / relative).parent_path());
    WriteImage(MakeGradientImage(16, 12), dir / "in" / relative);
  }
  void OldOutput(const std::string& name) {
    fs::create_directories(out());
    WriteText(fs::path(out()) / name, "old");
  }
  bool IsOld(const std::string& name) { return ReadText(fs::path(out()) / name) == "old"; }
  bool Start(ConvertScope scope = ConvertScope::ConvertAll, const SelectedFiles* selection = nullptr) {
    ConversionRun run(settings, answers, observer, nullptr, workers);
    if (writer) run.SetWriter(writer);
    return run.Start(scope, in(), selection);
  }

  TempDir dir;
  ChangeableSettings settings;
  unsigned workers = 0;
  OutputWriter writer;  // empty: the files are written
  OverwriteAnswers answers;
  ScriptedObserver observer;
};

TEST_F(ConversionRunTest, ConvertsAFolderWithProgressAndOpensTheOutput) {
  for (const char* name : {"b.png", "a.gif", "c.JPG"}) Image(name);
  WriteText(dir / "in" / "notes.txt", "not an image");
  settings.settings.FileNames.ExploreFiles = true;
  ASSERT_TRUE(Start());
  EXPECT_EQ(observer.fileCount, 3u);
  EXPECT_EQ(observer.shown.size(), 3u);
  EXPECT_EQ(observer.events, (std::vector<std::string>{"wrote a.jpg", "wrote b.jpg", "wrote c.jpg"}));
  EXPECT_EQ(observer.chosenFolder, out());
  EXPECT_EQ(observer.explored, out());
  EXPECT_TRUE(observer.failure.empty());
  Magick::Image written((fs::path(out()) / "a.jpg").string());
  EXPECT_EQ(written.magick(), "JPEG");
}

TEST_F(ConversionRunTest, OverwriteAnswersAndTheirStandingForms) {
  struct Case {
    const char* name;
    std::vector<OverwriteChoice> choices;
    std::vector<std::string> events;
    std::size_t questions;
  } cases[] = {
      {"yes, no, yes",
       {OverwriteChoice::Yes, OverwriteChoice::No, OverwriteChoice::Yes},
       {"wrote 1.jpg", "skipped 2.jpg", "wrote 3.jpg", "wrote 4.jpg"},
       3},
      {"yes to all stands",
       {OverwriteChoice::No, OverwriteChoice::YesToAll},
       {"skipped 1.jpg", "wrote 2.jpg", "wrote 3.jpg", "wrote 4.jpg"},
       2},
      {"no to all stands, new outputs still written",
       {OverwriteChoice::NoToAll},
       {"skipped 1.jpg", "skipped 2.jpg", "skipped 3.jpg", "wrote 4.jpg"},
       1},
      {"cancel ends the run at once", {OverwriteChoice::Yes, OverwriteChoice::Cancel}, {"wrote 1.jpg"}, 2},
  };
  for (const Case& c : cases) {
    fs::remove_all(in());
    fs::remove_all(out());
    fs::create_directory(out());
    for (const char* name : {"1.png", "2.png", "3.png", "4.png"}) Image(name);
    for (const char* name : {"1.jpg", "2.jpg", "3.jpg"}) OldOutput(name);
    observer.events.clear();
    observer.questions.clear();
    observer.choices.assign(c.choices.begin(), c.choices.end());
    EXPECT_TRUE(Start()) << c.name;
    EXPECT_EQ(observer.events, c.events) << c.name;
    EXPECT_EQ(observer.questions.size(), c.questions) << c.name;
  }
  // The standing answer of the last run does not carry over: the next run asks again.
  observer.questions.clear();
  observer.choices = {OverwriteChoice::No, OverwriteChoice::No, OverwriteChoice::No};
  Start();
  EXPECT_EQ(observer.questions.size(), 3u);
}

TEST_F(ConversionRunTest, CancelStopsBeforeTheFileAfterTheOneWhereItIsSeen) {
  for (const char* name : {"1.png", "2.png", "3.png", "4.png", "5.png"}) Image(name);
  settings.settings.FileNames.ExploreFiles = true;
  // Files converted ahead of the one shown are never written once the run is cancelled.
  for (unsigned count : {1u, 2u, 8u}) {
    fs::remove_all(out());
    observer = ScriptedObserver{};
    observer.cancelFromShow = 2;  // clicked during file 1, seen when file 2 is taken up
    workers = count;
    EXPECT_TRUE(Start());
    EXPECT_EQ(observer.events, (std::vector<std::string>{"create? " + out(), "wrote 1.jpg", "wrote 2.jpg"}))
        << count;
    EXPECT_EQ(observer.explored, out());
    EXPECT_FALSE(fs::exists(fs::path(out()) / "3.jpg"));
  }
}

TEST_F(ConversionRunTest, ManyWorkersStillAskAndWriteInRunOrder) {
  for (int i = 1; i <= 8; ++i) Image(std::to_string(i) + ".png");
  for (const char* name : {"2.jpg", "4.jpg", "5.jpg", "7.jpg"}) OldOutput(name);
  observer.choices = {OverwriteChoice::Yes, OverwriteChoice::No, OverwriteChoice::Yes, OverwriteChoice::No};
  workers = 8;
  EXPECT_TRUE(Start());
  EXPECT_EQ(observer.questions, (std::vector<std::string>{"2.jpg", "4.jpg", "5.jpg", "7.jpg"}));
  EXPECT_EQ(observer.events, (std::vector<std::string>{"wrote 1.jpg", "wrote 2.jpg", "wrote 3.jpg", "skipped 4.jpg",
                                                       "wrote 5.jpg", "wrote 6.jpg", "skipped 7.jpg", "wrote 8.jpg"}));
  EXPECT_EQ(observer.shown.size(), 8u);
  EXPECT_TRUE(IsOld("4.jpg"));
  EXPECT_TRUE(IsOld("7.jpg"));
}

// Pictures that take each path of a conversion: a JPEG decoded reduced, a PNG, a grey GIF, with
// a crop, a border and a rotation.
void WriteVariedPictures(const fs::path& folder) {
  WriteImage(MakeGradientImage(1600, 1200), folder / "camera.jpg");
  WriteImage(MakeGradientImage(900, 700), folder / "drawing.png");
  Magick::Image grey = MakeGradientImage(300, 500);
  grey.type(Magick::GrayscaleType);
  WriteImage(grey, folder / "grey.gif");
  WriteText(folder / "broken.png", "not a picture");
}

ConversionSettings VariedSettings() {
  ConversionSettings s;
  ResetSettings(s);
  s.Resize.EnableResize = s.Resize.EnableWidth = s.Resize.EnableHeight = true;
  s.Resize.Width = 400;
  s.Resize.Height = 280;
  s.Resize.DoNothing = false;
  s.Resize.DoCrop = true;
  s.Border.EnableBorder = true;
  s.Border.Width = 3;
  s.Rotate = Rotate90;
  return s;
}

std::map<std::string, std::string> FilesIn(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) files[entry.path().filename()] = ReadText(entry.path());
  return files;
}

TEST_F(ConversionRunTest, WritesTheBytesOfTheCommandLineWhateverTheWorkers) {
  WriteVariedPictures(in());
  settings.settings = VariedSettings();
  settings.jpeg.Compress = 60;
  std::map<std::string, std::string> byWorkers[2];
  for (unsigned i = 0; i < 2; ++i) {
    const fs::path folder = dir / ("window-" + std::to_string(i));
    settings.settings.FileNames.Folder = folder.string();
    workers = i == 0 ? 1 : 6;
    ASSERT_TRUE(Start());
    byWorkers[i] = FilesIn(folder);
  }
  EXPECT_EQ(byWorkers[0].size(), 3u);
  EXPECT_EQ(byWorkers[0], byWorkers[1]);

  const fs::path settingsFile = dir / "same.atg";
  ASSERT_TRUE(SaveSettings(settingsFile, VariedSettings()));
  ASSERT_TRUE(SaveJpegSettings(settingsFile, settings.jpeg));
  test::ConvertProcess program(dir.path());
  const test::ProcessResult r = program.Run({"-s", settingsFile.string(), "-o", (dir / "cli").string(), in()});
  EXPECT_EQ(r.exitStatus, 1) << r.err;  // the broken file
  EXPECT_EQ(FilesIn(dir / "cli"), byWorkers[0]);
}

TEST_F(ConversionRunTest, IndexesCountEveryFileAcrossSubFolders) {
  Image("a/x.png");
  Image("b/x.png");
  Image("top.png");
  WriteText(dir / "in" / "m-unreadable.png", "not a picture");
  Image("z.png");
  settings.settings.FileNames.Name = NameIndexFile;
  EXPECT_TRUE(Start(ConvertScope::ConvertAllRecursively));
  EXPECT_EQ(observer.events, (std::vector<std::string>{"wrote 1_x.jpg", "wrote 2_x.jpg", "unreadable m-unreadable.png",
                                                       "wrote 4_top.jpg", "wrote 5_z.jpg"}));
  EXPECT_FALSE(fs::exists(fs::path(out()) / "a"));
}

// Names beginning with "." are hidden: the browser never shows them, so folder runs leave them out
// and the indexes match what the user sees.
TEST_F(ConversionRunTest, FolderRunsLeaveOutHiddenFilesAndFolders) {
  for (const char* name : {"a.png", "._a.jpg", ".b.png", ".hidden/c.png", "sub/.d.png", "sub/e.png"}) Image(name);
  settings.settings.FileNames.Name = NameIndexFile;
  for (const ConvertScope scope : {ConvertScope::ConvertAll, ConvertScope::ConvertAllRecursively}) {
    fs::remove_all(out());
    fs::create_directory(out());
    observer.events.clear();
    EXPECT_TRUE(Start(scope));
    const std::vector<std::string> expected = scope == ConvertScope::ConvertAll
                                                  ? std::vector<std::string>{"wrote 1_a.jpg"}
                                                  : std::vector<std::string>{"wrote 1_a.jpg", "wrote 2_e.jpg"};
    EXPECT_EQ(observer.events, expected);
  }
}

// Kept out of the output the earlier file wrote, the later file was not converted: it is told as
// a collision, not as an existing file kept.
TEST_F(ConversionRunTest, CollidingOutputsMeetTheOverwriteQuestionAndAreToldAsCollisions) {
  Image("a/x.png");
  Image("b/x.png");
  observer.choices = {OverwriteChoice::No};
  EXPECT_TRUE(Start(ConvertScope::ConvertAllRecursively));
  EXPECT_EQ(observer.events, (std::vector<std::string>{"wrote x.jpg", "skipped x.jpg: " +
                                                                          std::string(kSameOutputAsAnEarlierFile)}));
  EXPECT_EQ(observer.questions, (std::vector<std::string>{"x.jpg"}));
}

// The outputs of a/x.png and b/x.png are kept apart below the output folder, which lies inside the
// tree: the run lists the tree before it writes, so it never takes up an output of its own, and a
// later run leaves the outputs of the earlier one out (else it would nest them one folder deeper).
TEST_F(ConversionRunTest, KeepFoldersMirrorsTheTreeBelowTheOutputFolder) {
  Image("a/x.png");
  Image("a/deeper/y.png");
  Image("b/x.png");
  Image("top.png");
  const fs::path inside = fs::path(in()) / "converted";
  settings.settings.FileNames.Folder = inside.string();
  settings.settings.FileNames.KeepFolders = true;
  EXPECT_TRUE(Start(ConvertScope::ConvertAllRecursively));
  EXPECT_EQ(observer.events, (std::vector<std::string>{"create? " + inside.string(), "wrote y.jpg", "wrote x.jpg",
                                                       "wrote x.jpg", "wrote top.jpg"}));
  EXPECT_TRUE(observer.questions.empty());
  for (const char* output : {"a/x.jpg", "a/deeper/y.jpg", "b/x.jpg", "top.jpg"})
    EXPECT_TRUE(fs::is_regular_file(inside / output)) << output;

  observer = ScriptedObserver{};
  observer.choices = {OverwriteChoice::YesToAll};
  EXPECT_TRUE(Start(ConvertScope::ConvertAllRecursively));
  EXPECT_EQ(observer.fileCount, 4u);
  EXPECT_FALSE(fs::exists(inside / "converted"));
}

TEST_F(ConversionRunTest, KeepDateGivesOutputsTheirInputsModificationTime) {
  Image("old.png");
  const auto inputTime = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  fs::last_write_time(fs::path(in()) / "old.png", inputTime);
  for (const bool keep : {false, true}) {
    fs::remove_all(out());
    settings.settings.FileNames.KeepDate = keep;
    EXPECT_TRUE(Start());
    EXPECT_EQ(fs::last_write_time(fs::path(out()) / "old.jpg") == inputTime, keep) << keep;
  }
}

TEST_F(ConversionRunTest, SettlesTheOutputFolder) {
  Image("a.png");
  // Empty folder box: the browsed folder is used and shown.
  settings.settings.FileNames.Folder.clear();
  EXPECT_TRUE(Start());
  EXPECT_EQ(observer.chosenFolder, in());
  EXPECT_TRUE(fs::exists(fs::path(in()) / "a.jpg"));

  // A missing folder is offered for creation with every missing parent.
  const std::string nested = (dir / "new" / "deeper").string();
  settings.settings.FileNames.Folder = nested;
  observer.events.clear();
  EXPECT_TRUE(Start());
  EXPECT_EQ(observer.events.front(), "create? " + nested);
  EXPECT_TRUE(fs::exists(fs::path(nested) / "a.jpg"));

  // Declined: nothing converted, nothing opened.
  observer = ScriptedObserver{};
  observer.createFolder = false;
  settings.settings.FileNames.Folder = (dir / "declined").string();
  settings.settings.FileNames.ExploreFiles = true;
  EXPECT_FALSE(Start());
  EXPECT_TRUE(observer.shown.empty());
  EXPECT_TRUE(observer.explored.empty());
  EXPECT_FALSE(fs::exists(dir / "declined"));
}

TEST_F(ConversionRunTest, AnErrorEndsTheRunAndIsReported) {
  for (const char* name : {"1.png", "2.png", "3.png"}) Image(name);
  fs::create_directories(fs::path(out()) / "2.jpg");  // a folder where the output would go
  observer.choices = {OverwriteChoice::Yes};
  settings.settings.FileNames.ExploreFiles = true;
  EXPECT_TRUE(Start());
  EXPECT_EQ(observer.events, (std::vector<std::string>{"wrote 1.jpg"}));
  EXPECT_EQ(observer.failedFile, (fs::path(in()) / "2.png").string());
  EXPECT_FALSE(observer.failure.empty());
  EXPECT_FALSE(fs::exists(fs::path(out()) / "3.jpg"));
  EXPECT_EQ(observer.explored, out());
}

TEST_F(ConversionRunTest, RefusesASlashInTheNamingBeforeConverting) {
  Image("a.png");
  settings.settings.FileNames.Prefix = "../escape_";
  EXPECT_FALSE(Start());
  EXPECT_FALSE(observer.refusal.empty());
  EXPECT_TRUE(observer.shown.empty());
  EXPECT_FALSE(fs::exists(dir / "escape_a.jpg"));
}

TEST_F(ConversionRunTest, ConvertsTheSelectionInListOrder) {
  for (const char* name : {"c.png", "a.png", "b.png"}) Image(name);
  Selection selection;
  for (const char* name : {"c.png", "a.png", "b.png"}) selection.paths.push_back((fs::path(in()) / name).string());
  settings.settings.FileNames.Name = NameFileIndex;
  EXPECT_TRUE(Start(ConvertScope::ConvertSelection, &selection));
  EXPECT_EQ(observer.events, (std::vector<std::string>{"wrote c_1.jpg", "wrote a_2.jpg", "wrote b_3.jpg"}));

  // Nothing selected: no progress shown, the folder still opens.
  observer = ScriptedObserver{};
  settings.settings.FileNames.ExploreFiles = true;
  Selection none;
  EXPECT_TRUE(Start(ConvertScope::ConvertSelection, &none));
  EXPECT_TRUE(observer.shown.empty());
  EXPECT_EQ(observer.explored, out());
}

TEST_F(ConversionRunTest, ConvertingAFileOntoItselfReadsItFirst) {
  WriteImage(MakeGradientImage(64, 48), dir / "in" / "self.jpg");
  settings.settings.FileNames.Folder = in();
  settings.settings.Resize.EnableResize = true;
  settings.settings.Resize.Height = 24;
  observer.choices = {OverwriteChoice::Yes};
  EXPECT_TRUE(Start());
  Magick::Image result((dir / "in" / "self.jpg").string());
  EXPECT_EQ(result.rows(), 24u);
  EXPECT_EQ(result.columns(), 32u);
}

TEST_F(ConversionRunTest, AnOutputNeverReplacesAnInputStillToBeConverted) {
  WriteImage(MakeGradientImage(16, 12), dir / "in" / "b.gif");
  WriteImage(MakeGradientImage(96, 64), dir / "in" / "b.jpg");
  settings.settings.FileNames.Folder = in();
  observer.choices = {OverwriteChoice::Yes};
  EXPECT_TRUE(Start());
  // b.gif, first in name order, would replace the photo before it is read; the photo itself is
  // converted onto itself after the question about it.
  EXPECT_EQ(observer.events, (std::vector<std::string>{"skipped b.jpg: is an input of this run", "wrote b.jpg"}));
  EXPECT_EQ(observer.questions, std::vector<std::string>{"b.jpg"});
  EXPECT_EQ(SizeOf(dir / "in" / "b.jpg"), "96x64");

  // Selected the other way round, the photo is read first and b.gif may replace it.
  Selection selection;
  for (const char* name : {"b.jpg", "b.gif"}) selection.paths.push_back((fs::path(in()) / name).string());
  observer.events.clear();
  observer.choices = {OverwriteChoice::YesToAll};
  EXPECT_TRUE(Start(ConvertScope::ConvertSelection, &selection));
  EXPECT_EQ(observer.events, (std::vector<std::string>{"wrote b.jpg", "wrote b.jpg"}));
  EXPECT_EQ(SizeOf(dir / "in" / "b.jpg"), "16x12");
}

TEST_F(ConversionRunTest, ASettingChangedDuringTheRunReachesEveryFileNotStarted) {
  // The first file takes long enough that the worker is still on it when the change is made.
  WriteImage(MakeGradientImage(2400, 1800), dir / "in" / "1.png");
  for (int i = 2; i <= 12; ++i) Image(std::to_string(i) + ".png");
  settings.settings.Resize.EnableResize = true;
  settings.settings.Resize.Height = 6;
  workers = 1;
  observer.whileFirstShown = [this] {
    settings.settings.FileNames.Suffix = "-new";
    settings.settings.Resize.Height = 3;
  };
  EXPECT_TRUE(Start());
  std::vector<std::string> expected{"wrote 1.jpg"};
  for (int i = 2; i <= 12; ++i) expected.push_back("wrote " + std::to_string(i) + "-new.jpg");
  EXPECT_EQ(observer.events, expected);
  EXPECT_EQ(SizeOf(fs::path(out()) / "1.jpg"), "8x6");
  EXPECT_EQ(SizeOf(fs::path(out()) / "12-new.jpg"), "4x3");
}

// Counts how often files are opened: a worker opens a file once to size its share of the memory
// budget, once it is started, and again once it has its share and converts it.
class OpenCounter {
 public:
  explicit OpenCounter(const std::vector<fs::path>& paths) : fd_(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
    for (const fs::path& path : paths) watches_[::inotify_add_watch(fd_, path.c_str(), IN_OPEN)] = path;
  }
  ~OpenCounter() { ::close(fd_); }
  OpenCounter(const OpenCounter&) = delete;
  OpenCounter& operator=(const OpenCounter&) = delete;

  // Waits until `done` holds for the counts. False when it does not within `limit`, which only keeps
  // a broken run from hanging the test.
  bool WaitUntil(const std::function<bool(std::map<fs::path, int>&)>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
      alignas(inotify_event) char events[4096];
      ssize_t length;
      while ((length = ::read(fd_, events, sizeof events)) > 0)
        for (char* at = events; at < events + length;) {
          const auto* event = reinterpret_cast<const inotify_event*>(at);
          ++opens_[watches_[event->wd]];
          at += sizeof(inotify_event) + event->len;
        }
      if (done(opens_)) return true;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd ready{fd_, POLLIN, 0};
      if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) != 1) return false;
    }
  }

 private:
  int fd_;
  std::map<int, fs::path> watches_;
  std::map<fs::path, int> opens_;
};

// The file after the one shown is under way on the second worker when a setting changes: it keeps
// the settings it was started with, name and picture alike, as the file shown does. The two first
// files need more than the memory budget together, so that whichever converts first, the other is
// started and waits for its share when the change comes: settings taken for it only then would mix
// the two. Every other file is converted with the settings either before or after the change.
TEST_F(ConversionRunTest, ASettingChangedWhileALaterFileIsUnderWayLeavesTheFilesStartedAsTheyWere) {
  const fs::path first = dir / "in" / "1.tif", second = dir / "in" / "2.tif";
  Magick::Image big(Magick::Geometry(4000, 3000), Magick::Color("gray"));  // 96 MB decoded, 50 KB stored
  big.compressType(Magick::LZWCompression);
  for (const fs::path& path : {first, second}) WriteImage(big, path);
  for (int i = 3; i <= 8; ++i) Image(std::to_string(i) + ".png");
  settings.settings.Resize.EnableResize = true;
  settings.settings.Resize.Height = 6;
  workers = 2;
  OpenCounter opens({first, second});
  observer.whileFirstShown = [&] {
    // One converts (opened again) while the other, started (opened once), waits for its share.
    EXPECT_TRUE(opens.WaitUntil(
        [&](std::map<fs::path, int>& count) {
          return std::min(count[first], count[second]) == 1 && std::max(count[first], count[second]) >= 2;
        },
        std::chrono::minutes(1)));
    settings.settings.FileNames.Suffix = "-new";
    settings.settings.Resize.Height = 3;
  };

  EXPECT_TRUE(Start());

  ASSERT_EQ(observer.events.size(), 8u);
  EXPECT_EQ(observer.events[0], "wrote 1.jpg");
  EXPECT_EQ(observer.events[1], "wrote 2.jpg");
  for (const std::string& name : test::FileNamesIn(out())) {
    const bool changed = name.ends_with("-new.jpg");
    EXPECT_EQ(SizeOf(fs::path(out()) / name), changed ? "4x3" : "8x6") << name;
  }
}

// A file cut short is converted as far as it goes (the picture may be all the user has) and told
// as damaged, with the reason; a PNG cut short gives no picture and is unreadable for that reason.
TEST_F(ConversionRunTest, AFileCutShortIsConvertedAndToldAsDamaged) {
  for (const char* name : {"a-cut.jpg", "b-cut-progressive.jpg", "c-cut.png"}) {
    Magick::Image noisy(Magick::Geometry(200, 150), "grey");
    noisy.addNoise(Magick::UniformNoise);
    if (std::string(name).find("progressive") != std::string::npos) noisy.interlaceType(Magick::PlaneInterlace);
    const fs::path path = dir / "in" / name;
    WriteImage(noisy, path);
    fs::resize_file(path, fs::file_size(path) / 2);
  }
  Image("d-sound.png");
  ASSERT_TRUE(Start());
  EXPECT_EQ(observer.events, (std::vector<std::string>{"wrote a-cut.jpg", "damaged a-cut.jpg: Premature end of JPEG file",
                                                       "wrote b-cut-progressive.jpg",
                                                       "damaged b-cut-progressive.jpg: Premature end of JPEG file",
                                                       "unreadable c-cut.png", "wrote d-sound.jpg"}));
}

TEST_F(ConversionRunTest, ALinkAnotherUserPlantedInASharedOutputFolderIsNotFollowed) {
  for (const char* name : {"a.png", "b.png"}) Image(name);
  WriteText(dir / "notes.txt", "the user's notes");
  test::MakeSharedFolder(out());
  if (!test::PlantLink(fs::path(out()) / "a.jpg", dir / "notes.txt", test::kOtherUser))
    GTEST_SKIP() << "links cannot be given to another user";
  fs::create_symlink(dir / "b-target.jpg", fs::path(out()) / "b.jpg");  // the user's own link is followed
  observer.choices = {OverwriteChoice::Yes};

  ASSERT_TRUE(Start());

  EXPECT_EQ(observer.events,
            (std::vector<std::string>{"skipped a.jpg: " + std::string(kLinkNotFollowed), "wrote b.jpg"}));
  EXPECT_EQ(observer.questions, std::vector<std::string>{"b.jpg"});  // none for the link not followed
  EXPECT_EQ(ReadText(dir / "notes.txt"), "the user's notes");
  EXPECT_TRUE(fs::is_symlink(fs::path(out()) / "a.jpg"));
  EXPECT_EQ(SizeOf(dir / "b-target.jpg"), "16x12");
}

// Workers convert ahead of the file reached, but once a write finds the disk full no later file
// is read: the run ends at that file.
TEST_F(ConversionRunTest, AFullDiskEndsTheRunBeforeTheLaterFilesAreRead) {
  constexpr int kFiles = 24;
  for (int i = 1; i <= kFiles; ++i) Image((i < 10 ? "0" : "") + std::to_string(i) + ".png");
  int writes = 0;
  writer = [&](const std::string& path, const std::string& bytes) {
    return ++writes == 1 ? WriteFileAtomically(path, bytes) : test::FailedWrite(path, ENOSPC);
  };
  workers = 1;
  test::OpenedFiles opened(in());

  ASSERT_TRUE(Start());

  EXPECT_EQ(writes, 2);
  EXPECT_EQ(observer.events, std::vector<std::string>{"wrote 01.jpg"});
  EXPECT_EQ(observer.failures, 1);
  EXPECT_EQ(observer.failedFile, (fs::path(in()) / "02.png").string());
  EXPECT_NE(observer.failure.find(std::strerror(ENOSPC)), std::string::npos) << observer.failure;
  // Read at most: the file that failed and those queued ahead of it.
  const std::size_t lastRead = 2 + RunOptions{}.queuedAheadPerWorker;
  EXPECT_LE(opened.Names().size(), lastRead);
  for (const std::string& name : opened.Names()) EXPECT_LE(std::stoul(name), lastRead) << name;
}

}  // namespace
}  // namespace kolvane
