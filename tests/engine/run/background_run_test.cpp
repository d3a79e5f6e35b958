#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/run/background_run.h"
#include "support/test_support.h"

namespace kolvane {
namespace {

namespace fs = std::filesystem;

// The front end's thread, played by the test's: the calls handed to it wait until the test makes
// them.
class FrontEndThread {
 public:
  BackgroundRun::Post Poster() {
    return [this](std::function<void()> call) {
      {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
      }
      posted_.notify_all();
    };
  }

  // Makes the calls as they come until `done` holds. False when none came for a long while, which
  // only keeps a broken run from hanging the test.
  bool MakeCallsUntil(const std::function<bool()>& done) {
    while (!done()) {
      std::function<void()> call;
      {
        std::unique_lock lock(mutex_);
        if (!posted_.wait_for(lock, std::chrono::minutes(1), [this] { return !calls_.empty(); })) return false;
        call = std::move(calls_.front());
        calls_.pop_front();
      }
      call();
    }
    return true;
  }

  // Makes the calls already handed over.
  void MakeWaitingCalls() {
    std::deque<std::function<void()>> calls;
    {
      std::lock_guard lock(mutex_);
      calls.swap(calls_);
    }
    for (auto& call : calls) call();
  }

 private:
  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> calls_;
};

// Records what the run tells and asks, and on which thread; the overwrite question waits for the
// test to answer it.
class RecordingFrontEnd : public RunFrontEnd {
 public:
  std::vector<std::string> events;
  std::function<void(OverwriteChoice)> pendingAnswer;
  bool calledOffItsThread = false;

  void RunRefused(const std::string&, std::function<void()> seen) override {
    Note("refused");
    seen();
  }
  void ConfirmCreateFolder(const std::string&, std::function<void(bool)> answer) override {
    Note("create?");
    answer(true);
  }
  void OutputFolderChosen(const std::string&) override { Note("folder chosen"); }
  void SetFileCount(std::uint64_t count) override { Note("count " + std::to_string(count)); }
  bool ShowFile(const std::string& from, const std::string&) override {
    Note("show " + Name(from));
    return true;
  }
  void AskOverwrite(const std::string& outputPath, std::function<void(OverwriteChoice)> answer) override {
    Note("ask " + Name(outputPath));
    pendingAnswer = std::move(answer);
  }
  void RunFailed(const std::string& file, const std::string&) override { Note("failed " + Name(file)); }
  void ExploreFolder(const std::string&, std::function<void()> seen) override {
    Note("explore");
    seen();
  }
  void FileConverted(const std::string&, const std::string& output) override { Note("wrote " + Name(output)); }

 private:
  static std::string Name(const std::string& path) { return fs::path(path).filename().string(); }
  void Note(std::string event) {
    if (std::this_thread::get_id() != thread_) calledOffItsThread = true;
    events.push_back(std::move(event));
  }

  const std::thread::id thread_ = std::this_thread::get_id();
};

class BackgroundRunTest : public testing::Test {
 protected:
  BackgroundRunTest() {
    fs::create_directories(dir / "in");
    fs::create_directories(dir / "out");
    settings.conversion.FileNames.Folder = (dir / "out").string();
  }
  void Images(int count) {
    for (int i = 1; i <= count; ++i) test::WriteImage(test::MakeGradientImage(16, 12), dir / "in" / (std::to_string(i) + ".png"));
  }
  void OldOutput(const std::string& name) { test::WriteText(dir / "out" / name, "old"); }
  std::string Output(const std::string& name) const {
    const fs::path path = dir / "out" / name;
    return !fs::exists(path) ? "none" : test::ReadText(path) == "old" ? "old" : "new";
  }
  void Start() {
    run = std::make_unique<BackgroundRun>(settings, frontEnd, frontEndThread.Poster(),
                                          [this](bool result) { finished = result; }, 1);
    run->Start(ConvertScope::ConvertAll, (dir / "in").string(), nullptr);
  }
  bool WaitForTheQuestion() { return frontEndThread.MakeCallsUntil([this] { return bool(frontEnd.pendingAnswer); }); }
  void Answer(OverwriteChoice choice) { std::exchange(frontEnd.pendingAnswer, nullptr)(choice); }

  test::TempDir dir;
  SettingsInUse settings;
  FrontEndThread frontEndThread;  // outlives the run, which hands it calls until it ends
  RecordingFrontEnd frontEnd;
  std::optional<bool> finished;
  std::unique_ptr<BackgroundRun> run;
};

TEST_F(BackgroundRunTest, TheFrontEndIsToldOnItsThreadInRunOrderAndAQuestionHoldsUpTheRunUntilAnswered) {
  Images(3);
  OldOutput("2.jpg");
  settings.conversion.FileNames.ExploreFiles = true;
  Start();
  ASSERT_TRUE(WaitForTheQuestion());
  EXPECT_EQ(frontEnd.events, (std::vector<std::string>{"folder chosen", "count 3", "show 1.png", "wrote 1.jpg",
                                                       "show 2.png", "ask 2.jpg"}));
  EXPECT_EQ(Output("2.jpg"), "old");
  EXPECT_EQ(Output("3.jpg"), "none");

  Answer(OverwriteChoice::Yes);
  ASSERT_TRUE(frontEndThread.MakeCallsUntil([this] { return finished.has_value(); }));
  EXPECT_TRUE(*finished);
  EXPECT_EQ(frontEnd.events, (std::vector<std::string>{"folder chosen", "count 3", "show 1.png", "wrote 1.jpg",
                                                       "show 2.png", "ask 2.jpg", "wrote 2.jpg", "show 3.png",
                                                       "wrote 3.jpg", "explore"}));
  EXPECT_EQ(Output("2.jpg"), "new");
  EXPECT_FALSE(frontEnd.calledOffItsThread);
}

// The window goes while its run waits at a question: the question counts as cancelled, the run ends
// there, and the front end, gone, is told nothing more.
TEST_F(BackgroundRunTest, ClosedWhileAQuestionWaitsTheRunEndsThereAndTellsTheFrontEndNothingMore) {
  Images(2);
  OldOutput("1.jpg");
  Start();
  ASSERT_TRUE(WaitForTheQuestion());
  const std::vector<std::string> told = frontEnd.events;
  run.reset();
  frontEndThread.MakeWaitingCalls();
  Answer(OverwriteChoice::Yes);  // too late: the run is over
  EXPECT_EQ(frontEnd.events, told);
  EXPECT_FALSE(finished.has_value());
  EXPECT_EQ(Output("1.jpg"), "old");
  EXPECT_EQ(Output("2.jpg"), "none");
}

// Settings published while the run waits name the files the run queues after them; the file asked
// about keeps the name it was shown with.
TEST_F(BackgroundRunTest, SettingsPublishedWhileTheRunWaitsReachTheFilesQueuedAfterThem) {
  constexpr int kFiles = 20;  // more than one worker queues ahead of the file reached
  Images(kFiles);
  OldOutput("1.jpg");
  Start();
  ASSERT_TRUE(WaitForTheQuestion());
  SettingsInUse changed = settings;
  changed.conversion.FileNames.Suffix = "-new";
  run->Publish(changed);
  Answer(OverwriteChoice::Yes);
  ASSERT_TRUE(frontEndThread.MakeCallsUntil([this] { return finished.has_value(); }));
  EXPECT_EQ(Output("1.jpg"), "new");
  EXPECT_EQ(Output(std::to_string(kFiles) + "-new.jpg"), "new");
  EXPECT_EQ(Output(std::to_string(kFiles) + ".jpg"), "none");
}

}  // namespace
}  // namespace kolvane
