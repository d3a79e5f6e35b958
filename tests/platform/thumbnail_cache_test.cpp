/*
 * Tests thumbnail naming and the thumbnail cache: MD5 digests, file URIs, digest-based file names
 * and size folders, then storing, finding, failure records and which paths belong to the cache.
 * Each cache test gets its own temporary directory, one source file and a 2×1 RGBA image, and a
 * stored thumbnail is expected to be found only while its URI and modification time keys match the
 * source asked about.
 */
#include "platform/thumbnail_cache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/md5.h"
#include "support/test_support.h"

namespace kolvane {
namespace {

TEST(Md5Test, KnownDigestsAcrossBlockBoundaries) {
  EXPECT_EQ(Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
  // 56 bytes: the length no longer fits the first padding block.
  EXPECT_EQ(Md5Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"), "8215ef0796a20bcaaae116d3876c664a");
  // Eighty bytes span more than one 64-byte block by themselves, so the digest is also checked
  // across a block boundary inside the data.
  EXPECT_EQ(Md5Hex("12345678901234567890123456789012345678901234567890123456789012345678901234567890"),
            "57edf4a22be3c955ac49da2e2107b67a");
}

TEST(ThumbnailNameTest, UriAndFileNameAsTheDesktopDerivesThem) {
  struct Case {
    std::string path, uri;
  };
  // Space, '#', '?', ';', '%', brackets and braces become %XX in upper-case hex, each byte of a
  // multibyte or invalid sequence is escaped on its own, and '/' with the marks of the last case
  // stay as they are.
  const Case cases[] = {
      {"/home/jens/photos/me.png", "file:///home/jens/photos/me.png"},
      {"/tmp/a b/c.jpg", "file:///tmp/a%20b/c.jpg"},
      {"/tmp/\xC3\xA4pfel.jpg", "file:///tmp/%C3%A4pfel.jpg"},  // UTF-8 bytes, each escaped
      {"/tmp/\xFF.jpg", "file:///tmp/%FF.jpg"},                 // not UTF-8: the byte as it is
      {"/tmp/#1?;%[x]{y}.jpg", "file:///tmp/%231%3F%3B%25%5Bx%5D%7By%7D.jpg"},
      {"/tmp/a-_.!~*'()$&+,:=@.jpg", "file:///tmp/a-_.!~*'()$&+,:=@.jpg"},
  };
  for (const Case& c : cases) EXPECT_EQ(FileUri(c.path), c.uri) << c.path;
  // The standard's own example.
  EXPECT_EQ(ThumbnailFileName("file:///home/jens/photos/me.png"), "c6ee772d9e49320e97ec29a7eb5b1697.png");
}

TEST(ThumbnailNameTest, SizeFolderByDevicePixels) {
  EXPECT_EQ(ThumbnailEdge(ThumbnailSize::Normal), 128);
  EXPECT_EQ(ThumbnailEdge(ThumbnailSize::Large), 256);
  // Up to 128 device pixels the Normal folder serves; 129 already needs Large, whose edge is 256.
  EXPECT_EQ(ThumbnailSizeFor(32), ThumbnailSize::Normal);
  EXPECT_EQ(ThumbnailSizeFor(128), ThumbnailSize::Normal);
  EXPECT_EQ(ThumbnailSizeFor(129), ThumbnailSize::Large);
}

class ThumbnailCacheTest : public testing::Test {
 protected:
  test::TempDir dir;
  // The second argument names the program's folder under fail/, and the third becomes the Software
  // key of each stored PNG.
  ThumbnailCache cache{dir / "cache" / "thumbnails", "kolvane-test", "Kolvane test"};
  SourceFile source{"file:///pictures/a.jpg", 1700000000, 12345};
  // Two by one pixels of four RGBA bytes; the second pixel has alpha 128, so a lost alpha channel
  // would show.
  ThumbnailImage image{2, 1, {255, 0, 0, 255, 0, 0, 255, 128}};
};

TEST_F(ThumbnailCacheTest, StoredThumbnailIsPrivatePngWithTheKeys) {
  // The last two numbers are the original picture's size, written as Thumb::Image::Width and
  // Height, not the thumbnail's own 2×1.
  ASSERT_TRUE(cache.Store(source, ThumbnailSize::Large, image, 4000, 2000));
  const auto path = cache.PathOf(source, ThumbnailSize::Large);
  EXPECT_EQ(path, dir / "cache/thumbnails/large" / ThumbnailFileName(source.uri));
  struct stat info{};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  // The file is kept private with 0600, and every folder Store creates gets 0700.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  for (const char* folder : {"cache", "cache/thumbnails", "cache/thumbnails/large"}) {
    ASSERT_EQ(::stat((dir / folder).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u) << folder;
  }
  EXPECT_EQ(test::FileNamesIn(path.parent_path()).size(), 1u) << "no temporary file left";

  const auto file = ReadThumbnailFile(path);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->Key("Thumb::URI"), source.uri);
  EXPECT_EQ(file->Key("Thumb::MTime"), "1700000000");
  EXPECT_EQ(file->Key("Thumb::Size"), "12345");
  EXPECT_EQ(file->Key("Thumb::Image::Width"), "4000");
  EXPECT_EQ(file->Key("Thumb::Image::Height"), "2000");
  EXPECT_EQ(file->Key("Software"), "Kolvane test");
  EXPECT_EQ(file->image.rgba, image.rgba);
}

TEST_F(ThumbnailCacheTest, ValidOnlyWhileUriAndMTimeMatch) {
  ASSERT_TRUE(cache.Store(source, ThumbnailSize::Normal, image, 2, 1));
  ASSERT_TRUE(cache.Find(source, ThumbnailSize::Normal));
  EXPECT_FALSE(cache.Find(source, ThumbnailSize::Large));

  SourceFile touched = source;
  touched.mtime += 1;
  EXPECT_FALSE(cache.Find(touched, ThumbnailSize::Normal));
  // Another file whose thumbnail landed under this name (a collision, or a hand-copied file).
  SourceFile other = source;
  other.uri = "file:///pictures/b.jpg";
  // The copy is a valid PNG under the other URI's file name, but its Thumb::URI still names a.jpg,
  // so Find must refuse it.
  std::filesystem::copy_file(cache.PathOf(source, ThumbnailSize::Normal), cache.PathOf(other, ThumbnailSize::Normal));
  EXPECT_FALSE(cache.Find(other, ThumbnailSize::Normal));
}

TEST_F(ThumbnailCacheTest, NotAPngIsNoThumbnail) {
  std::filesystem::create_directories(cache.PathOf(source, ThumbnailSize::Normal).parent_path());
  // Only the PNG signature and a few bytes: an unreadable file counts as no thumbnail rather than
  // an error.
  test::WriteText(cache.PathOf(source, ThumbnailSize::Normal), "\x89PNG\r\n\x1a\n truncated");
  EXPECT_FALSE(cache.Find(source, ThumbnailSize::Normal));
}

TEST_F(ThumbnailCacheTest, FailuresAreRecordedPerProgramAndMTime) {
  EXPECT_FALSE(cache.HasFailed(source));
  cache.RecordFailure(source);
  EXPECT_TRUE(cache.HasFailed(source));
  EXPECT_EQ(cache.FailurePathOf(source), dir / "cache/thumbnails/fail/kolvane-test" / ThumbnailFileName(source.uri));
  SourceFile changed = source;
  changed.mtime += 60;
  // The record carries the modification time, so a record made for another time does not count.
  EXPECT_FALSE(cache.HasFailed(changed));
}

TEST_F(ThumbnailCacheTest, FilesOfTheCacheItself) {
  EXPECT_TRUE(cache.Holds(dir / "cache/thumbnails/normal/x.png"));
  EXPECT_TRUE(cache.Holds(dir / "cache/thumbnails/../thumbnails/large/y.png"));
  // Membership goes by path components after resolving '..': thumbnails-old shares the text prefix
  // but is another folder.
  EXPECT_FALSE(cache.Holds(dir / "cache/thumbnails-old/x.png"));
  EXPECT_FALSE(cache.Holds(dir / "x.png"));
}

}  // namespace
}  // namespace kolvane
