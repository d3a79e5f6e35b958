#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sstream>

#include "cli/plan_runner.h"
#include "engine/run/run_engine.h"
#include "support/test_support.h"

namespace kolvane {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

std::size_t CountLines(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// After a write that finds no room, converting the later files would only fail the same way: the
// run ends there and reports the files left once, with the reason. Other write errors fail alone.
TEST(PlanRunner, NoRoomForAnOutputEndsTheRunBeforeTheLaterFilesAreRead) {
  constexpr std::size_t kFiles = 24;
  constexpr std::size_t kFailingFile = 2;  // 1-based: the second write fails
  TempDir dir;
  fs::create_directories(dir / "in");
  fs::create_directories(dir / "out");
  std::vector<PlannedFile> files;
  for (std::size_t i = 1; i <= kFiles; ++i) {
    const std::string name = (i < 10 ? "0" : "") + std::to_string(i);
    test::WriteImage(test::MakeGradientImage(16, 12), dir / "in" / (name + ".png"));
    files.push_back({(dir / "in" / (name + ".png")).string(), (dir / "out" / (name + ".jpg")).string(), i});
  }
  struct Case {
    int error;
    bool ends;
  };
  for (const Case c : {Case{ENOSPC, true}, Case{EDQUOT, true}, Case{EROFS, true}, Case{EACCES, false}}) {
    fs::remove_all(dir / "out");
    fs::create_directories(dir / "out");
    std::size_t writes = 0;
    auto fillsUp = [&](const std::string& path, const std::string& bytes) {
      return ++writes < kFailingFile ? WriteFileAtomically(path, bytes) : test::FailedWrite(path, c.error);
    };
    std::ostringstream messages, summary;
    ProgressReporter reporter(messages, summary, files.size(), false, true);
    const ConversionSettings settings;  // the runner holds them by reference
    const JpegParameters jpeg;
    PlanRunner runner(settings, jpeg, 1, [] { return false; }, fillsUp);
    test::OpenedFiles opened(dir / "in");

    const RunnerResult result = runner.Run(files, reporter);

    const std::string reason = std::strerror(c.error);
    if (!c.ends) {
      EXPECT_EQ(writes, kFiles) << reason;
      EXPECT_TRUE(result.stoppedBecause.empty()) << reason;
      EXPECT_EQ(reporter.Counts().failed, kFiles - 1) << reason;
      continue;
    }
    EXPECT_EQ(writes, kFailingFile) << reason;
    EXPECT_EQ(result.stoppedBecause, reason);
    EXPECT_EQ(result.notTakenUp, kFiles - kFailingFile) << reason;
    EXPECT_EQ(reporter.Counts().converted, kFailingFile - 1) << reason;
    EXPECT_EQ(reporter.Counts().failed, 1u) << reason;
    // Quiet: the file that failed, and one line for all the files left.
    EXPECT_EQ(CountLines(messages.str()), 2u) << messages.str();
    EXPECT_NE(messages.str().find(files[kFailingFile - 1].output + "\": " + reason), std::string::npos)
        << messages.str();
    EXPECT_NE(messages.str().find("stopped: " + reason + ": 22 files not converted"), std::string::npos)
        << messages.str();
    // Read at most: the file that failed and those queued ahead of it.
    const std::size_t lastRead = kFailingFile + RunOptions{}.queuedAheadPerWorker;
    EXPECT_LE(opened.Names().size(), lastRead) << reason;
    for (const std::string& name : opened.Names()) EXPECT_LE(std::stoul(name), lastRead) << name;
  }
}

}  // namespace
}  // namespace kolvane
