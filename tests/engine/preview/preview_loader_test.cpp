/*
 * Tests PreviewLoader, which reads a file on the loader's thread, draws it to fit a box and
 * reports each outcome to a PreviewListener. Recorder copies each outcome into a Seen record. It
 * can also hold the loader's thread inside the listener, so that Load and Rerun calls made
 * meanwhile queue up behind it; Take drains the records. The tests cover several cases: only the
 * newest waiting request is handled, and an overtaken load is never handed over. Reruns start from
 * kept stages without reading the file again, and a waiting read takes in later settings.
 * Unreadable files and a rerun before any file are covered too, as is handing the decoded picture
 * on for a run's byte size.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <vector>

#include "engine/decode/heif_fixture.h"
#include "engine/pipeline/file_converter.h"
#include "engine/preview/preview_loader.h"
#include "support/test_support.h"

namespace kolvane {
namespace {

namespace fs = std::filesystem;

// A snapshot of one outcome, copied because the listener only sees the outcome during the call.
// `size` stays default-constructed when the outcome has no image.
struct Seen {
  std::uint64_t generation;
  PreviewOutcome::Kind kind;
  std::string path;
  std::string reason;
  bool loaded;
  Size size;
  std::optional<RunDecode> runDecode;
};

// Records every outcome. While held, the loader's thread waits inside the listener, so requests
// posted meanwhile wait too; that makes "a request replaces the waiting one" observable.
class Recorder : public PreviewListener {
 public:
  // The outcome is recorded before `entered_` is set. WaitUntilHeld therefore returns only once
  // the record exists and the thread is blocked on `held_`.
  void PreviewFinished(const PreviewOutcome& outcome) override {
    std::unique_lock lock(mutex_);
    Size size;
    if (outcome.image) size = {std::uint32_t(outcome.image->columns()), std::uint32_t(outcome.image->rows())};
    seen_.push_back(
        {outcome.generation, outcome.kind, outcome.path, outcome.reason, outcome.loaded, size, outcome.runDecode});
    entered_ = true;
    changed_.notify_all();
    changed_.wait(lock, [this] { return !held_; });
  }
  // Resetting `entered_` makes WaitUntilHeld wait for the next outcome, not one reported earlier.
  void Hold() {
    const std::lock_guard lock(mutex_);
    held_ = true;
    entered_ = false;
  }
  void WaitUntilHeld() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return entered_; });
  }
  void Release() {
    const std::lock_guard lock(mutex_);
    held_ = false;
    changed_.notify_all();
  }
  std::vector<Seen> Take() {
    const std::lock_guard lock(mutex_);
    // Hands back the records and leaves the list empty, so each Take returns only what arrived
    // since the previous one.
    return std::exchange(seen_, {});
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false;
  bool entered_ = false;
  std::vector<Seen> seen_;
};

// `loader` is built from `recorder` and declared after it, so it is destroyed before the listener
// it reports to. `dir` is destroyed last of all.
class PreviewLoaderTest : public testing::Test {
 protected:
  std::string Fixture(const std::string& name, unsigned w, unsigned h) {
    const fs::path path = dir / name;
    test::WriteImage(test::MakeGradientImage(w, h), path);
    return path.string();
  }
  // Loads `first` and keeps the loader's thread inside the listener until Release.
  void OccupyWith(const std::string& first) {
    // Hold must come before Load. Otherwise the outcome could be reported before `held_` is set,
    // and the thread would not stop.
    recorder.Hold();
    loader.Load(first, settings, box);
    recorder.WaitUntilHeld();
  }

  test::TempDir dir;
  ConversionSettings settings;
  Size box{160, 120};
  Recorder recorder;
  PreviewLoader loader{recorder};
};

// Two outcomes are expected: `first` and `c`. `b` was replaced while it waited, so its deleted
// file is never read. `c` is 30 x 40 in a 160 x 120 box: the height limits, at a scale of 3,
// giving 90 x 120. The preview is enlarged to fill the box.
TEST_F(PreviewLoaderTest, OnlyTheNewestOfQuickFocusChangesIsReadAndDrawn) {
  const std::string first = Fixture("first.png", 40, 30);
  const std::string b = Fixture("b.png", 40, 30), c = Fixture("c.png", 30, 40);
  OccupyWith(first);
  loader.Load(b, settings, box);
  fs::remove(b);  // were it read, it would show as unreadable
  const std::uint64_t newest = loader.Load(c, settings, box);
  recorder.Release();
  loader.WaitUntilIdle();
  const std::vector<Seen> seen = recorder.Take();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].generation, newest);
  EXPECT_EQ(seen[1].path, c);
  EXPECT_EQ(seen[1].kind, PreviewOutcome::Drawn);
  EXPECT_EQ(seen[1].size, (Size{90, 120}));
}

TEST_F(PreviewLoaderTest, ALoadUnderWayIsNeverHandedOverOnceOvertaken) {
  const std::string small = Fixture("small.png", 40, 30);
  // Both are decoded reduced, and stop between rows once overtaken.
  for (const std::string& large : {Fixture("large.png", 3000, 2000), Fixture("large.jpg", 3000, 2000)}) {
    // Loading the large file and then the small one without waiting gives a single outcome for the
    // small file. The large one was either replaced while it waited or overtaken during its
    // decode.
    for (int round = 0; round < 3; ++round) {
      loader.Load(large, settings, box);
      loader.Load(small, settings, box);
      loader.WaitUntilIdle();
      const std::vector<Seen> seen = recorder.Take();
      ASSERT_EQ(seen.size(), 1u) << large;
      EXPECT_EQ(seen[0].path, small) << large;
    }
    // Not overtaken, it is drawn.
    loader.Load(large, settings, box);
    loader.WaitUntilIdle();
    const std::vector<Seen> seen = recorder.Take();
    ASSERT_EQ(seen.size(), 1u) << large;
    EXPECT_EQ(seen[0].kind, PreviewOutcome::Drawn) << large;
  }
}

TEST_F(PreviewLoaderTest, SettingsChangesRerunFromTheKeptStages) {
  const std::string photo = Fixture("photo.png", 400, 300);
  loader.Load(photo, settings, box);
  loader.WaitUntilIdle();
  // 400 x 300 fitted into 160 x 120 fills the box exactly.
  ASSERT_EQ(recorder.Take().at(0).size, (Size{160, 120}));
  fs::remove(photo);  // nothing is read again

  struct Case {
    PipelineStage from;
    int rotate, border;
    Size expected;
  } cases[] = {{FromRotateColour, Rotate90, 0, {120, 160}},
               {FromBorder, Rotate90, 5, {130, 170}},
               {FromResize, Rotate0, 5, {170, 130}}};
  // Each rerun succeeds after the file has been deleted, so it works from stages kept in memory.
  // The border width is added on each side after fitting: rotated to 120 x 160, a border of 5
  // gives 130 x 170. Unrotated, 160 x 120 gives 170 x 130.
  for (const Case& c : cases) {
    settings.Rotate = c.rotate;
    settings.Border = {c.border > 0, c.border, 0, false};
    loader.Rerun(c.from, settings, box);
    loader.WaitUntilIdle();
    const std::vector<Seen> seen = recorder.Take();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].kind, PreviewOutcome::Drawn);
    EXPECT_EQ(seen[0].size, c.expected) << c.from;
  }
}

// The Rerun is posted while the Load of photo still waits, and it is folded into that read. There
// are two outcomes, and photo's is stamped with the Rerun's generation and drawn rotated, at 120 x
// 160.
TEST_F(PreviewLoaderTest, AWaitingReadTakesInTheSettingsChangesAfterIt) {
  const std::string first = Fixture("first.png", 40, 30);
  const std::string photo = Fixture("photo.png", 400, 300);
  OccupyWith(first);
  loader.Load(photo, settings, box);
  settings.Rotate = Rotate270;
  const std::uint64_t newest = loader.Rerun(FromRotateColour, settings, box);
  recorder.Release();
  loader.WaitUntilIdle();
  const std::vector<Seen> seen = recorder.Take();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].generation, newest);
  EXPECT_EQ(seen[1].path, photo);
  EXPECT_EQ(seen[1].size, (Size{120, 160}));
}

TEST_F(PreviewLoaderTest, AnUnreadableFileStaysUnreadableThroughSettingsChanges) {
  const std::string good = Fixture("good.png", 40, 30);
  test::WriteText(dir / "broken.png", "not a picture");
  const std::string broken = (dir / "broken.png").string();
  // The good and broken loads are posted without waiting, so the reruns apply to the broken file.
  // Each of its outcomes must stay Unreadable, with a reason and `loaded` false.
  loader.Load(good, settings, box);
  loader.Load(broken, settings, box);
  settings.Rotate = Rotate90;
  loader.Rerun(FromRotateColour, settings, box);
  loader.WaitUntilIdle();
  loader.Rerun(FromBorder, settings, box);
  loader.WaitUntilIdle();
  for (const Seen& seen : recorder.Take()) {
    if (seen.path != broken) continue;  // the good file may have been overtaken or not
    EXPECT_EQ(seen.kind, PreviewOutcome::Unreadable);
    EXPECT_FALSE(seen.reason.empty());
    EXPECT_FALSE(seen.loaded);
  }
  // A fresh Load of the good file draws it with `loaded` true, so the broken file's state does not
  // carry over.
  loader.Load(good, settings, box);
  loader.WaitUntilIdle();
  const std::vector<Seen> seen = recorder.Take();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].kind, PreviewOutcome::Drawn);
  EXPECT_TRUE(seen[0].loaded);
}

// A Rerun before any Load still gets exactly one outcome, of kind Nothing, rather than none.
TEST_F(PreviewLoaderTest, ARequestBeforeAnyFileDrawsNothing) {
  loader.Rerun(FromResize, settings, box);
  loader.WaitUntilIdle();
  const std::vector<Seen> seen = recorder.Take();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].kind, PreviewOutcome::Nothing);
}

// The picture a preview was made from is handed on for the byte size only when a run reads the
// file exactly so: decoded at the same reduction, from every scan. From it, the conversion gives
// the run's bytes.
TEST_F(PreviewLoaderTest, ThePicturePreviewedIsHandedOnWhenARunReadsItSo) {
  ConversionSettings into800x600;
  into800x600.Resize.EnableResize = into800x600.Resize.EnableWidth = into800x600.Resize.EnableHeight = true;
  into800x600.Resize.Width = 800;
  into800x600.Resize.Height = 600;
  ConversionSettings into200x150 = into800x600;
  into200x150.Resize.Width = 200;
  into200x150.Resize.Height = 150;
  Magick::Image progressive = test::MakeGradientImage(1600, 1200);
  // PlaneInterlace writes the JPEG as progressive, with several scans.
  progressive.interlaceType(Magick::PlaneInterlace);
  test::WriteImage(progressive, dir / "progressive.jpg");
  test::WriteHeif({.name = "phone", .size = {1600, 1200}}, dir / "phone.heic");
  test::WriteHeif({.name = "phone-with-thumbnail", .size = {1600, 1200}, .thumbnailBox = 1000},
                  dir / "phone-with-thumbnail.heic");
  struct Case {
    std::string file;
    ConversionSettings settings;
    Size box;
    bool handedOn;
  } cases[] = {
      {Fixture("photo.jpg", 1600, 1200), into800x600, {400, 300}, true},   // the preview needs what the run reads
      {Fixture("photo.jpg", 1600, 1200), into800x600, {160, 120}, false},  // the preview reads it smaller
      {Fixture("photo.jpg", 1600, 1200), ConversionSettings{}, {160, 120}, false},
      {Fixture("small.png", 200, 150), ConversionSettings{}, {160, 120}, true},  // both read it whole
      {Fixture("scan.tif", 1600, 1200), into800x600, {160, 120}, true},         // read whole by every reader
      {(dir / "progressive.jpg").string(), into200x150, {100, 75}, false},      // from its DC scans alone
      {(dir / "progressive.jpg").string(), into800x600, {400, 300}, true},
      {(dir / "phone.heic").string(), into800x600, {400, 300}, true},
      {(dir / "phone-with-thumbnail.heic").string(), into800x600, {400, 300}, false},  // from its thumbnail
  };
  for (const Case& c : cases) {
    // Label for failure messages: the file name, the box, and whether the settings resize.
    const std::string what = fs::path(c.file).filename().string() + " in " + std::to_string(c.box.width) + " x " +
                             std::to_string(c.box.height) + (c.settings.Resize.EnableResize ? ", resized" : "");
    loader.Load(c.file, c.settings, c.box);
    loader.WaitUntilIdle();
    const std::vector<Seen> seen = recorder.Take();
    ASSERT_EQ(seen.size(), 1u) << what;
    ASSERT_EQ(seen[0].kind, PreviewOutcome::Drawn) << what;
    // The picture is handed on only in the rows marked true. Rows marked false just check that
    // nothing is handed on.
    ASSERT_EQ(seen[0].runDecode.has_value(), c.handedOn) << what;
    if (!c.handedOn) continue;
    // The handed-on decode, converted with the same settings, must give exactly the bytes
    // ConvertToJpeg produces when it reads the file itself.
    const std::optional<ConvertedJpeg> fromPreview =
        ConvertDecodedUnlessAbandoned(*seen[0].runDecode, c.settings, JpegParameters{}, {});
    ASSERT_TRUE(fromPreview) << what;
    EXPECT_EQ(fromPreview->bytes, ConvertToJpeg(c.file, c.settings, JpegParameters{}).bytes) << what;
  }
}

}  // namespace
}  // namespace kolvane
