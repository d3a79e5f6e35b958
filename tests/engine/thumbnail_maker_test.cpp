/*
 * Checks the thumbnail maker against a cache kept in a temporary folder. Pictures are written with
 * the test helpers and thumbnails are made for them. The stored files are then read back to check
 * their keys and pixels. The fixture wraps the source description and the cache so each test can
 * work out the path the cache uses for a picture, or change the modification time it was recorded
 * with. The cases cover fitting, reuse of a valid cached thumbnail, remaking a stale one,
 * recording a failure once, and skipping paths that are not pictures to thumbnail.
 */
#include "engine/thumbnail_maker.h"

#include <gtest/gtest.h>

#include "engine/image_library.h"
#include "support/test_support.h"

namespace kolvane {
namespace {

namespace fs = std::filesystem;

class ThumbnailMakerTest : public testing::Test {
 protected:
  ThumbnailMakerTest() { InitializeImageLibrary(); }

  test::TempDir dir;
  // dir must stay declared above maker, because members are built in declaration order and the
  // cache folder is taken from it.
  ThumbnailMaker maker{ThumbnailCache(dir / "thumbnails", "kolvane-test", "Kolvane test")};
  const ThumbnailCache& Cache() { return maker.Cache(); }
  // The description is dereferenced without a check, so this is called only on files that exist;
  // it carries the modification time the cache records.
  SourceFile Source(const fs::path& path) { return *DescribeSourceFile(path); }
  // A thumbnail in one flat colour, so that where it came from shows in its pixels.
  static ThumbnailImage Flat(std::uint8_t red) { return {2, 2, std::vector<std::uint8_t>{red, 0, 0, 255, red, 0, 0, 255, red, 0, 0, 255, red, 0, 0, 255}}; }
};

// The longer side is scaled to the bound and the other side in proportion, so 4000x3000 at 128
// gives 128x96. A side that would shrink to nothing is kept at 1, and a picture already inside the
// bound keeps its size.
TEST(FitThumbnailTest, KeepsAspectAndNeverEnlarges) {
  EXPECT_EQ(FitThumbnail({4000, 3000}, 128), (Size{128, 96}));
  EXPECT_EQ(FitThumbnail({3000, 4000}, 256), (Size{192, 256}));
  EXPECT_EQ(FitThumbnail({10000, 10}, 128), (Size{128, 1}));
  EXPECT_EQ(FitThumbnail({100, 50}, 128), (Size{100, 50}));
}

TEST_F(ThumbnailMakerTest, MakesFittedThumbnailsOfEachSizeAndStoresThem) {
  const fs::path photo = dir / "photo.jpg";
  test::WriteImage(test::MakeGradientImage(1200, 600), photo);
  // A 1200x600 picture fits to 128x64 at the normal size and to 256x128 at the large one.
  for (const auto& [size, width, height] : {std::tuple{ThumbnailSize::Normal, 128, 64}, {ThumbnailSize::Large, 256, 128}}) {
    const ThumbnailResult made = maker.Make(photo, size);
    ASSERT_EQ(made.outcome, ThumbnailOutcome::Made);
    EXPECT_EQ(made.image->width, width);
    EXPECT_EQ(made.image->height, height);
    const auto stored = ReadThumbnailFile(Cache().PathOf(Source(photo), size));
    ASSERT_TRUE(stored);
    // The stored file records the picture's own width, not the thumbnail's.
    EXPECT_EQ(stored->Key("Thumb::Image::Width"), "1200");
    EXPECT_EQ(stored->image.rgba, made.image->rgba);
    // A second call finds what the first one stored.
    EXPECT_EQ(maker.Make(photo, size).outcome, ThumbnailOutcome::Cached);
  }
}

TEST_F(ThumbnailMakerTest, ValidCachedThumbnailIsUsedWithoutReadingThePicture) {
  // Not decodable: only the cache can give its picture.
  const fs::path photo = dir / "photo.jpg";
  test::WriteText(photo, "not a picture");
  // Stored against the file's current description with a made-up original size, so the cache entry
  // is valid for it.
  ASSERT_TRUE(Cache().Store(Source(photo), ThumbnailSize::Normal, Flat(200), 640, 480));
  const ThumbnailResult found = maker.Make(photo, ThumbnailSize::Normal);
  ASSERT_EQ(found.outcome, ThumbnailOutcome::Cached);
  EXPECT_EQ(found.image->rgba, Flat(200).rgba);
}

TEST_F(ThumbnailMakerTest, StaleThumbnailIsRemade) {
  const fs::path photo = dir / "photo.png";
  test::WriteImage(test::MakeGradientImage(300, 300), photo);
  SourceFile old = Source(photo);
  // The recorded time is an hour older than the file's, so the cached entry no longer matches.
  old.mtime -= 3600;  // the thumbnail of the picture before it was changed
  ASSERT_TRUE(Cache().Store(old, ThumbnailSize::Normal, Flat(200), 300, 300));

  const ThumbnailResult remade = maker.Make(photo, ThumbnailSize::Normal);
  ASSERT_EQ(remade.outcome, ThumbnailOutcome::Made);
  EXPECT_EQ(remade.image->width, 128);
  // The path does not change with the modification time, so the old description finds the remade
  // file, which now carries the current time.
  EXPECT_EQ(ReadThumbnailFile(Cache().PathOf(old, ThumbnailSize::Normal))->Key("Thumb::MTime"),
            std::to_string(Source(photo).mtime));
}

TEST_F(ThumbnailMakerTest, UnreadablePictureFailsOnceAndIsRecorded) {
  const fs::path broken = dir / "broken.jpg";
  test::WriteText(broken, "\xFF\xD8\xFF garbage");
  EXPECT_EQ(maker.Make(broken, ThumbnailSize::Normal).outcome, ThumbnailOutcome::Failed);
  // The failure is written down, and no thumbnail is stored.
  EXPECT_TRUE(fs::exists(Cache().FailurePathOf(Source(broken))));
  EXPECT_FALSE(fs::exists(Cache().PathOf(Source(broken), ThumbnailSize::Normal)));
  // Made readable later (a new modification time): tried again.
  test::WriteImage(test::MakeGradientImage(40, 30), dir / "fixed.jpg");
  fs::rename(dir / "fixed.jpg", broken);
  // The time is moved on so the recorded failure no longer matches the file.
  fs::last_write_time(broken, fs::last_write_time(broken) + std::chrono::seconds(5));
  EXPECT_EQ(maker.Make(broken, ThumbnailSize::Normal).outcome, ThumbnailOutcome::Made);
}

TEST_F(ThumbnailMakerTest, CacheFilesAndMissingFilesAreSkipped) {
  const fs::path photo = dir / "photo.png";
  test::WriteImage(test::MakeGradientImage(300, 200), photo);
  ASSERT_EQ(maker.Make(photo, ThumbnailSize::Normal).outcome, ThumbnailOutcome::Made);
  // A file inside the cache is not thumbnailed again.
  EXPECT_EQ(maker.Make(Cache().PathOf(Source(photo), ThumbnailSize::Normal), ThumbnailSize::Normal).outcome,
            ThumbnailOutcome::Skipped);
  EXPECT_EQ(maker.Make(dir / "gone.jpg", ThumbnailSize::Normal).outcome, ThumbnailOutcome::Skipped);
}

}  // namespace
}  // namespace kolvane
