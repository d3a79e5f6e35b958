#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>

#include "engine/decode/image_library.h"
#include "engine/run/blocking_run_waiter.h"
#include "engine/run/run_engine.h"
#include "support/test_support.h"

namespace kolvane {
namespace {

using test::MakeGradientImage;
using test::TempDir;
using test::WriteImage;
namespace fs = std::filesystem;

struct File {
  fs::path input, output;
  unsigned height = 0;  // resized to this height; 0 keeps the size
};

// Writes every file the run reaches, and notes the order of the files reached.
class WriteAll : public RunPolicy {
 public:
  explicit WriteAll(std::vector<File> files) : files_(std::move(files)) {}
  std::size_t FileCount() override { return files_.size(); }
  std::optional<RunJob> Queue(std::size_t i) override {
    auto settings = std::make_shared<ConversionSettings>();
    settings->Resize.EnableResize = files_[i].height != 0;
    settings->Resize.Height = static_cast<int>(files_[i].height);
    return RunJob{files_[i].input, files_[i].output, std::move(settings), JpegParameters{}};
  }
  bool Reach(std::size_t i, ReachedFile* file) override {
    reached.push_back(i);
    const ConvertedJpeg converted = file->TakeConverted();
    EXPECT_EQ(converted.status, ConvertedJpeg::Status::Ready) << i << ": " << converted.reason;
    EXPECT_TRUE(file->Write(converted.bytes).ok);
    return true;
  }
  std::vector<std::size_t> reached;

 private:
  std::vector<File> files_;
};

unsigned HeightOf(const fs::path& path) { return static_cast<unsigned>(Magick::Image(path.string()).rows()); }

TEST(RunEngine, AFileThatReadsWhatAnEarlierFileWritesWaitsForIt) {
  TempDir dir;
  fs::create_directories(dir / "out");
  WriteImage(MakeGradientImage(120, 100), dir / "c.png");
  WriteImage(MakeGradientImage(120, 100), dir / "out" / "c.jpg");  // replaced by file 0
  WriteImage(MakeGradientImage(120, 100), dir / "e.png");
  fs::create_symlink(dir / "e.jpg", dir / "out" / "link.jpg");  // file 2 writes e.jpg through it
  WriteImage(MakeGradientImage(120, 100), dir / "e.jpg");
  std::vector<File> files = {
      {dir / "c.png", dir / "out" / "c.jpg", 40},
      {dir / "out" / "c.jpg", dir / "out" / "d.jpg", 0},  // one after the other: 40 rows
      {dir / "e.png", dir / "out" / "link.jpg", 30},
      {dir / "e.jpg", dir / "out" / "f.jpg", 0},  // reads what file 2 wrote through the link: 30 rows
  };
  // Slow files in front keep the workers busy ahead of the dependent ones.
  for (int i = 0; i < 6; ++i) {
    const fs::path big = dir / ("big" + std::to_string(i) + ".png");
    WriteImage(MakeGradientImage(1500, 1000), big);
    files.insert(files.begin(), File{big, dir / "out" / big.filename().replace_extension(".jpg")});
  }
  WriteAll policy(files);
  BlockingRunWaiter waiter;
  RunOptions options;
  options.workers = 8;
  options.queuedAheadPerWorker = 4;
  RunEngine engine(options, waiter);
  const RunOutcome outcome = engine.Drive(policy);
  EXPECT_EQ(outcome.reached, files.size());
  EXPECT_TRUE(outcome.syncError.empty()) << outcome.syncError;
  EXPECT_EQ(HeightOf(dir / "out" / "d.jpg"), 40u);
  EXPECT_EQ(HeightOf(dir / "out" / "f.jpg"), 30u);
  std::vector<std::size_t> inOrder(files.size());
  for (std::size_t i = 0; i < inOrder.size(); ++i) inOrder[i] = i;
  EXPECT_EQ(policy.reached, inOrder);
}

std::vector<File> SmallFiles(const fs::path& dir, int count) {
  std::vector<File> files;
  for (int i = 0; i < count; ++i) {
    const std::string name = "small" + std::to_string(i);
    WriteImage(MakeGradientImage(24, 16), dir / (name + ".png"));
    files.push_back({dir / (name + ".png"), dir / (name + ".jpg")});
  }
  return files;
}

// Each file is asked for more than the whole budget, so each waits until no other holds a share:
// a share never given back would leave the run waiting for ever after its first file. The run goes
// on in a process of its own, which an alarm ends should it never finish.
TEST(RunEngine, ABudgetOfOneFileAtATimeConvertsEveryFile) {
  constexpr unsigned kHangSeconds = 30;  // a few small files take well under a second
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TempDir dir;
  const std::vector<File> files = SmallFiles(dir.path(), 4);
  EXPECT_EXIT(
      {
        ::alarm(kHangSeconds);
        WriteAll policy(files);
        BlockingRunWaiter waiter;
        RunOptions options;
        options.workers = 2;
        options.memoryBudget = 1;
        const RunOutcome outcome = RunEngine(options, waiter).Drive(policy);
        bool allWritten = outcome.reached == files.size();
        for (const File& file : files) allWritten = allWritten && fs::exists(file.output);
        std::exit(allWritten ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

// The names of this process's threads, as top -H and ps -L show them.
std::vector<std::string> ThreadNames() {
  std::vector<std::string> names;
  for (const auto& task : fs::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    if (std::getline(comm, name)) names.push_back(name);
  }
  return names;
}

TEST(RunEngine, ItsWorkersAreNamedForTopAndProfilers) {
  TempDir dir;
  class NamesWhileRunning : public WriteAll {
   public:
    using WriteAll::WriteAll;
    bool Reach(std::size_t i, ReachedFile* file) override {
      const bool goOn = WriteAll::Reach(i, file);  // the file was converted by a worker, named by now
      names = ThreadNames();
      return goOn;
    }
    std::vector<std::string> names;
  } policy(SmallFiles(dir.path(), 1));
  BlockingRunWaiter waiter;
  RunOptions options;
  options.workers = 2;
  RunEngine(options, waiter).Drive(policy);
  EXPECT_NE(std::find(policy.names.begin(), policy.names.end(), "kolvane-worker"), policy.names.end());
}

// The library's thread count is the process's: a run of several workers holds it to one while it
// lasts and gives back what it found; a run of one worker leaves it as it is.
TEST(RunEngine, SeveralWorkersHoldTheImageLibraryToOneThreadWhileTheRunLasts) {
  const unsigned threadsBefore = ImageLibraryThreads();
  if (threadsBefore < 2) GTEST_SKIP() << "the library has one thread on this machine";
  const struct {
    unsigned workers;
    unsigned threadsDuringRun;
  } cases[] = {{1, threadsBefore}, {2, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.workers);
    TempDir dir;
    class ThreadsWhileRunning : public WriteAll {
     public:
      using WriteAll::WriteAll;
      bool Reach(std::size_t i, ReachedFile* file) override {
        threads = ImageLibraryThreads();
        return WriteAll::Reach(i, file);
      }
      unsigned threads = 0;
    } policy(SmallFiles(dir.path(), 1));
    BlockingRunWaiter waiter;
    RunOptions options;
    options.workers = c.workers;
    RunEngine(options, waiter).Drive(policy);
    EXPECT_EQ(policy.threads, c.threadsDuringRun);
    EXPECT_EQ(ImageLibraryThreads(), threadsBefore);
  }
}

}  // namespace
}  // namespace kolvane
