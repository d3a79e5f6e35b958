#include "engine/preview/thumbnail_maker.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include "engine/decode/image_library.h"
#include "engine/decode/heif_fixture.h"
#include "support/test_support.h"

namespace kolvane {
namespace {

namespace fs = std::filesystem;

class ThumbnailMakerTest : public testing::Test {
 protected:
  ThumbnailMakerTest() { InitializeImageLibrary(); }

  test::TempDir dir;
  ThumbnailMaker maker{ThumbnailCache(dir / "thumbnails", "kolvane-test", "Kolvane test")};
  const ThumbnailCache& Cache() { return maker.Cache(); }
  SourceFile Source(const fs::path& path) { return *DescribeSourceFile(path); }
  // A thumbnail in one flat colour, so that where it came from shows in its pixels.
  static ThumbnailImage Flat(std::uint8_t red) { return {2, 2, std::vector<std::uint8_t>{red, 0, 0, 255, red, 0, 0, 255, red, 0, 0, 255, red, 0, 0, 255}}; }
  // The inode at the name: a rename over it (a thumbnail written) gives another.
  static ino_t Inode(const fs::path& path) {
    struct stat info{};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_ino : 0;
  }
};

// Makes the thumbnail on a thread of its own. Should the read block on the FIFO, its writing end
// is opened after a while to free it, so that the fault fails the test instead of hanging it.
ThumbnailResult MakeBesideFifo(const ThumbnailMaker& maker, const fs::path& picture, const fs::path& fifo,
                               bool& blocked) {
  std::promise<ThumbnailResult> made;
  std::future<ThumbnailResult> result = made.get_future();
  std::thread worker([&] { made.set_value(maker.Make(picture, ThumbnailSize::Normal)); });
  blocked = result.wait_for(std::chrono::seconds(20)) != std::future_status::ready;
  if (blocked) {
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) ::close(writer);
  }
  worker.join();
  return result.get();
}

TEST(FitThumbnailTest, KeepsAspectAndNeverEnlarges) {
  EXPECT_EQ(FitThumbnail({4000, 3000}, 128), (Size{128, 96}));
  EXPECT_EQ(FitThumbnail({3000, 4000}, 256), (Size{192, 256}));
  EXPECT_EQ(FitThumbnail({10000, 10}, 128), (Size{128, 1}));
  EXPECT_EQ(FitThumbnail({100, 50}, 128), (Size{100, 50}));
}

TEST_F(ThumbnailMakerTest, MakesFittedThumbnailsOfEachSizeAndStoresThem) {
  const fs::path photo = dir / "photo.jpg";
  test::WriteImage(test::MakeGradientImage(1200, 600), photo);
  for (const auto& [size, width, height] : {std::tuple{ThumbnailSize::Normal, 128, 64}, {ThumbnailSize::Large, 256, 128}}) {
    const ThumbnailResult made = maker.Make(photo, size);
    ASSERT_EQ(made.outcome, ThumbnailOutcome::Made);
    EXPECT_EQ(made.image->width, width);
    EXPECT_EQ(made.image->height, height);
    const auto stored = ReadThumbnailFile(Cache().PathOf(Source(photo), size));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Key("Thumb::Image::Width"), "1200");
    EXPECT_EQ(stored->image.rgba, made.image->rgba);
    EXPECT_EQ(maker.Make(photo, size).outcome, ThumbnailOutcome::Cached);
  }
}

// A phone's photo carries a smaller picture for browsers: it serves the sizes it covers, and the
// primary picture the others; either way the stored size is the photo's. The fixture's thumbnail
// picture is flat green, so the thumbnail's pixels tell which picture was drawn.
TEST_F(ThumbnailMakerTest, APhotosOwnThumbnailPictureServesTheSizesItCovers) {
  const fs::path photo = dir / "phone-photo.heic";
  test::WriteHeif({.name = "phone-photo", .size = {640, 480}, .thumbnailBox = 160,
                   .thumbnailColour = std::array<std::uint8_t, 3>{0, 200, 0}}, photo);
  for (const auto& [size, fromThumbnail] : {std::pair{ThumbnailSize::Normal, true}, {ThumbnailSize::Large, false}}) {
    const ThumbnailResult made = maker.Make(photo, size);
    ASSERT_EQ(made.outcome, ThumbnailOutcome::Made);
    EXPECT_EQ(made.image->width, ThumbnailEdge(size));
    const std::uint8_t* topLeft = made.image->rgba.data() + 4 * (made.image->width * 4 + 4);
    const bool green = topLeft[0] < 40 && topLeft[1] > 160 && topLeft[2] < 40;
    EXPECT_EQ(green, fromThumbnail);
    const auto stored = ReadThumbnailFile(Cache().PathOf(Source(photo), size));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Key("Thumb::Image::Width"), "640");
  }
}

TEST_F(ThumbnailMakerTest, ValidCachedThumbnailIsUsedWithoutReadingThePicture) {
  // Not decodable: only the cache can give its picture.
  const fs::path photo = dir / "photo.jpg";
  test::WriteText(photo, "not a picture");
  ASSERT_TRUE(Cache().Store(Source(photo), ThumbnailSize::Normal, Flat(200), 640, 480));
  const ThumbnailResult found = maker.Make(photo, ThumbnailSize::Normal);
  ASSERT_EQ(found.outcome, ThumbnailOutcome::Cached);
  EXPECT_EQ(found.image->rgba, Flat(200).rgba);
}

TEST_F(ThumbnailMakerTest, StaleThumbnailIsRemade) {
  const fs::path photo = dir / "photo.png";
  test::WriteImage(test::MakeGradientImage(300, 300), photo);
  SourceFile old = Source(photo);
  old.mtime -= 3600;  // the thumbnail of the picture before it was changed
  ASSERT_TRUE(Cache().Store(old, ThumbnailSize::Normal, Flat(200), 300, 300));

  const ThumbnailResult remade = maker.Make(photo, ThumbnailSize::Normal);
  ASSERT_EQ(remade.outcome, ThumbnailOutcome::Made);
  EXPECT_EQ(remade.image->width, 128);
  EXPECT_EQ(ReadThumbnailFile(Cache().PathOf(old, ThumbnailSize::Normal))->Key("Thumb::MTime"),
            std::to_string(Source(photo).mtime));
}

TEST_F(ThumbnailMakerTest, UnreadablePictureFailsOnceAndIsRecorded) {
  const fs::path broken = dir / "broken.jpg";
  test::WriteText(broken, "\xFF\xD8\xFF garbage");
  EXPECT_EQ(maker.Make(broken, ThumbnailSize::Normal).outcome, ThumbnailOutcome::Failed);
  EXPECT_TRUE(fs::exists(Cache().FailurePathOf(Source(broken))));
  EXPECT_FALSE(fs::exists(Cache().PathOf(Source(broken), ThumbnailSize::Normal)));
  // Made readable later (a new modification time): tried again.
  test::WriteImage(test::MakeGradientImage(40, 30), dir / "fixed.jpg");
  fs::rename(dir / "fixed.jpg", broken);
  fs::last_write_time(broken, fs::last_write_time(broken) + std::chrono::seconds(5));
  EXPECT_EQ(maker.Make(broken, ThumbnailSize::Normal).outcome, ThumbnailOutcome::Made);
}

TEST_F(ThumbnailMakerTest, CacheFilesAndMissingFilesAreSkipped) {
  const fs::path photo = dir / "photo.png";
  test::WriteImage(test::MakeGradientImage(300, 200), photo);
  ASSERT_EQ(maker.Make(photo, ThumbnailSize::Normal).outcome, ThumbnailOutcome::Made);
  EXPECT_EQ(maker.Make(Cache().PathOf(Source(photo), ThumbnailSize::Normal), ThumbnailSize::Normal).outcome,
            ThumbnailOutcome::Skipped);
  EXPECT_EQ(maker.Make(dir / "gone.jpg", ThumbnailSize::Normal).outcome, ThumbnailOutcome::Skipped);
}

// Whatever sits at a cache entry's name, the thumbnail is made: a FIFO is not waited on.
TEST_F(ThumbnailMakerTest, AFifoAtACacheEntrysNameIsNotWaitedOn) {
  const fs::path photo = dir / "photo.png";
  test::WriteImage(test::MakeGradientImage(300, 200), photo);
  const SourceFile source = Source(photo);
  const struct {
    const char* name;
    fs::path entry;
  } cases[] = {
      {"thumbnail", Cache().PathOf(source, ThumbnailSize::Normal)},
      {"failure record", Cache().FailurePathOf(source)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cache makes its folders, then a FIFO takes the entry's place.
    if (c.entry == Cache().FailurePathOf(source)) {
      Cache().RecordFailure(source);
    } else {
      ASSERT_TRUE(Cache().Store(source, ThumbnailSize::Normal, Flat(200), 300, 200));
    }
    fs::remove(c.entry);
    ASSERT_EQ(::mkfifo(c.entry.c_str(), 0600), 0);
    bool blocked = false;
    const ThumbnailResult made = MakeBesideFifo(maker, photo, c.entry, blocked);
    EXPECT_FALSE(blocked);
    EXPECT_EQ(made.outcome, ThumbnailOutcome::Made);
    fs::remove(c.entry);
    fs::remove(Cache().PathOf(source, ThumbnailSize::Normal));
  }
}

// A link at a thumbnail's name is not followed: the thumbnail it leads to is not shown and the
// file it leads to is not written.
TEST_F(ThumbnailMakerTest, ALinkAtAThumbnailsNameIsNotFollowed) {
  const fs::path photo = dir / "photo.png";
  test::WriteImage(test::MakeGradientImage(300, 200), photo);
  const fs::path entry = Cache().PathOf(Source(photo), ThumbnailSize::Normal);
  const fs::path elsewhere = dir / "elsewhere.png";
  ASSERT_TRUE(Cache().Store(Source(photo), ThumbnailSize::Normal, Flat(200), 300, 200));
  fs::rename(entry, elsewhere);
  fs::create_symlink(elsewhere, entry);
  const std::string before = test::ReadText(elsewhere);

  const ThumbnailResult made = maker.Make(photo, ThumbnailSize::Normal);
  EXPECT_EQ(made.outcome, ThumbnailOutcome::Made);
  EXPECT_EQ(test::ReadText(elsewhere), before);
  EXPECT_FALSE(fs::is_symlink(entry));
}

// A cache folder that another user owns or may write in is not used: its thumbnail (or failure
// record) is not believed, and what is made is not written there.
TEST_F(ThumbnailMakerTest, CacheFoldersNotTheUsersAloneAreNotUsed) {
  const fs::path photo = dir / "photo.png";
  test::WriteImage(test::MakeGradientImage(300, 200), photo);
  const SourceFile source = Source(photo);
  const fs::path root = Cache().Root();
  const fs::path thumbnail = Cache().PathOf(source, ThumbnailSize::Normal);
  const fs::path failure = Cache().FailurePathOf(source);
  constexpr uid_t kOtherUser = 65534;
  const struct {
    const char* name;
    fs::path entry, folder;
    std::function<int(const fs::path&)> change;
  } cases[] = {
      {"size folder writable by all", thumbnail, thumbnail.parent_path(),
       [](const fs::path& f) { return ::chmod(f.c_str(), 0777); }},
      {"size folder writable by the group", thumbnail, thumbnail.parent_path(),
       [](const fs::path& f) { return ::chmod(f.c_str(), 0770); }},
      {"size folder of another user", thumbnail, thumbnail.parent_path(),
       [](const fs::path& f) { return ::chown(f.c_str(), kOtherUser, kOtherUser); }},
      {"cache folder of another user", thumbnail, root,
       [](const fs::path& f) { return ::chown(f.c_str(), kOtherUser, kOtherUser); }},
      {"failure folder writable by all", failure, failure.parent_path(),
       [](const fs::path& f) { return ::chmod(f.c_str(), 0777); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(root);
    // A valid entry: a thumbnail in one colour, or a failure record, of the readable picture.
    if (c.entry == failure) {
      Cache().RecordFailure(source);
    } else {
      ASSERT_TRUE(Cache().Store(source, ThumbnailSize::Normal, Flat(200), 300, 200));
    }
    ASSERT_EQ(maker.Make(photo, ThumbnailSize::Normal).outcome,
              c.entry == failure ? ThumbnailOutcome::Failed : ThumbnailOutcome::Cached);
    const ino_t written = Inode(c.entry);
    if (c.change(c.folder) != 0) continue;  // changing the owner takes the administrator

    const ThumbnailResult made = maker.Make(photo, ThumbnailSize::Normal);
    EXPECT_EQ(made.outcome, ThumbnailOutcome::Made);
    EXPECT_EQ(Inode(c.entry), written) << "written again";
  }
}

}  // namespace
}  // namespace kolvane
