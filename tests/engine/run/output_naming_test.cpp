/*
 * Tests how output files are named and placed, which inputs count as images, how long paths are
 * shortened for display and how ASCII is lowercased. BuildOutputName drops the folder, cut only at
 * "/", and the last extension. It then joins prefix, stem and padded index in the chosen order.
 * OutputFolderOf mirrors the input's folders below the listed root when KeepFolders is set.
 * BuildOutputPath adds that name and a lower-case extension taken from the format.
 */
#include <gtest/gtest.h>

#include "engine/decode/supported_images.h"
#include "engine/run/output_naming.h"
#include "engine/run/path_display.h"
#include "platform/text.h"
#include "settings/jpeg_parameters.h"

namespace kolvane {
namespace {

// Only prefix, pattern and suffix are set; the default IndexDigits gives no padding, as index 7
// becoming "7" shows.
FileNamesGroup Names(std::string prefix, int pattern, std::string suffix) {
  FileNamesGroup names;
  names.Prefix = std::move(prefix);
  names.Name = pattern;
  names.Suffix = std::move(suffix);
  return names;
}

// Only the last extension goes ("archive.tar.gif" gives "archive.tar"). "/in/.png" leaves an empty
// stem, so "x_3y" holds only the separator and index. kNoListEntry as pattern leaves prefix and
// suffix alone. 5000000000 checks an index past 32 bits is written in full.
TEST(OutputNaming, BuildsNamesFromPrefixPatternAndSuffix) {
  struct Case {
    const char* input;
    std::uint64_t index;
    FileNamesGroup names;
    const char* expected;
  } cases[] = {
      {"/in/photo.png", 7, Names("p", NameFile, "s"), "pphotos"},
      {"/in/photo.png", 7, Names("p", NameFileIndex, "s"), "pphoto_7s"},
      {"/in/photo.png", 7, Names("p", NameIndexFile, "s"), "p7_photos"},
      {"/in/photo.png", 7, Names("p", kNoListEntry, "s"), "ps"},
      {"/in/Beach.PNG", 1, Names("new_", NameFile, ""), "new_Beach"},
      {"/in/archive.tar.gif", 1, Names("", NameFile, ""), "archive.tar"},
      {"/in/photo", 1, Names("", NameFile, ""), "photo"},
      {"/in/.png", 3, Names("x", NameFileIndex, "y"), "x_3y"},
      {"/in/photo.png", 12, Names("", NameFileIndex, ""), "photo_12"},
      {"/in/photo.png", 12, Names("", NameIndexFile, ""), "12_photo"},
      {"/in/photo.png", 5000000000ull, Names("", NameIndexFile, ""), "5000000000_photo"},
      // Only "/" separates folders here: a backslash is part of the file's name.
      {"/in/2023\\holiday.png", 1, Names("", NameFile, ""), "2023\\holiday"},
      {"2024\\holiday.png", 1, Names("", NameFile, ""), "2024\\holiday"},
      {"/in/a\\b/c\\d.png", 1, Names("", NameFile, ""), "c\\d"},
  };
  for (const Case& c : cases) EXPECT_EQ(BuildOutputName(c.input, c.index, c.names), c.expected) << c.input;
}

// IndexDigits is a minimum width: zeros pad on the left, a longer index is never cut (123 at 2
// stays "123"), and 0 or 1 add nothing.
TEST(OutputNaming, PadsTheIndexToTheDigitsAsked) {
  struct Case {
    std::uint64_t index;
    int digits;
    const char* expected;
  } cases[] = {
      {7, 0, "7"}, {7, 1, "7"}, {7, 2, "07"}, {11, 2, "11"}, {123, 2, "123"}, {5, 9, "000000005"},
  };
  for (const Case& c : cases) {
    FileNamesGroup names = Names("", NameFileIndex, "");
    names.IndexDigits = c.digits;
    EXPECT_EQ(BuildOutputName("/in/Aqua.png", c.index, names), "Aqua_" + std::string(c.expected))
        << c.index << " " << c.digits;
  }
}

// An empty root, an input outside the root, or KeepFolders off all give the output folder itself.
// A trailing slash or "." root still mirrors, so "." with "./a/p.png" gives "/out/a".
TEST(OutputNaming, KeepFoldersMirrorsTheFoldersBelowTheListedOne) {
  struct Case {
    const char* root;
    const char* input;
    bool keep;
    const char* folder;
  } cases[] = {
      {"/in", "/in/a/b/p.png", true, "/out/a/b"},
      {"/in/", "/in/a/p.png", true, "/out/a"},
      {"/in", "/in/p.png", true, "/out"},
      {"", "/in/a/p.png", true, "/out"},        // a file given on its own
      {"/in", "/other/a/p.png", true, "/out"},  // not below the listed folder
      {".", "./a/p.png", true, "/out/a"},
      {"/in", "/in/a/b/p.png", false, "/out"},
  };
  for (const Case& c : cases) {
    FileNamesGroup names;
    names.KeepFolders = c.keep;
    EXPECT_EQ(OutputFolderOf("/out", c.root, c.input, names), c.folder) << c.root << " " << c.input;
  }
}

TEST(OutputNaming, PathsUseTheFolderAsGivenAndALowerCaseExtension) {
  EXPECT_EQ(BuildOutputPath("/out", "new_Beach", FormatJpeg), "/out/new_Beach.jpg");
  // The folder is joined as given, so a trailing slash yields a doubled one.
  EXPECT_EQ(BuildOutputPath("/out/", "photo", FormatJpeg), "/out//photo.jpg");
}

// The extension follows the output format; a stored number outside the list writes JPEG.
TEST(OutputNaming, TheExtensionIsTheOutputFormats) {
  // kNoListEntry and 7 both lie outside the format list and fall back to ".jpg".
  const struct {
    int format;
    const char* path;
  } cases[] = {{FormatJpeg, "/out/p.jpg"}, {FormatWebp, "/out/p.webp"}, {FormatAvif, "/out/p.avif"},
               {FormatPng, "/out/p.png"},  {kNoListEntry, "/out/p.jpg"}, {7, "/out/p.jpg"}};
  for (const auto& c : cases) EXPECT_EQ(BuildOutputPath("/out", "p", c.format), c.path) << c.format;
}

// An empty result means the settings pass; any "/" in prefix or suffix, as in "../", is refused.
TEST(OutputNaming, RefusesASlashInPrefixOrSuffix) {
  EXPECT_TRUE(CheckNamingSettings(Names("web_", NameFile, "_small")).empty());
  EXPECT_FALSE(CheckNamingSettings(Names("../", NameFile, "")).empty());
  EXPECT_FALSE(CheckNamingSettings(Names("", NameFile, "/x")).empty());
}

// The text after the last dot must match a listed extension whole, in any case. A dot in a folder
// name doesn't count, while a file named only ".png" does.
TEST(SupportedImages, MatchesWholeExtensionsWithoutRegardToCase) {
  struct Case {
    const char* path;
    bool supported;
  } cases[] = {
      {"photo.JPG", true},       {"scan.Tiff", true},     {"b.tif", true},        {"x.jpeg", true},
      {"x.pcd", true},           {"x.fpx", true},         {"x.sgi", true},        {"movie.jpe", false},
      {"x.pic", false},          {"x.tif2", false},       {"notes.txt", false},   {"noextension", false},
      {"archive.tar.gz", false}, {"/dir.png/file", false}, {"/dir/.png", true},   {"x.", false},
      {"x.gif;", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSupportedImage(c.path), c.supported) << c.path;
}

// The file name is what the user needs to recognise, so the folder gives way first.
TEST(ShortenPath, KeepsTheFileNameAndShortensTheFolderInTheMiddle) {
  // "/x/" plus 37 is exactly 40 and kept whole, while "/xy/" plus 37 is 41, so its folder
  // collapses to "../".
  const std::string name30(30, 'n');
  const std::string name37(37, 'm');
  // At 55 characters it overflows even after "../"; the expected form keeps 19 characters on each
  // side of "..", 40 in all.
  const std::string name55 = "IMG_" + std::string(47, 'x') + ".png";
  struct Case {
    std::string path;
    std::string expected;
  } cases[] = {
      {"/out/photo.jpg", "/out/photo.jpg"},
      {"/x/" + name37, "/x/" + name37},  // 40 characters fit
      {"/home/user/Pictures/2026/holiday/photo.jpg", "/home/user/Pic..s/2026/holiday/photo.jpg"},
      {"/home/user/Documents/My Pictures/2002/Holiday/IMG_0001.JPG", "/home/user/D../2002/Holiday/IMG_0001.JPG"},
      {"/photos/2002/" + name30, "/ph..2002/" + name30},
      {"/xy/" + name37, "../" + name37},
      // Only a name too long for "../" is itself shortened, keeping its start and its extension.
      {"/photos/2002/" + name55, "IMG_" + std::string(15, 'x') + ".." + std::string(15, 'x') + ".png"},
      {std::string(45, 'a'), std::string(19, 'a') + ".." + std::string(19, 'a')},
  };
  for (const Case& c : cases) {
    // A 42-byte path loses four folder characters to "..", landing exactly on 40.
    const std::string shown = ShortenPath(c.path, 40);
    EXPECT_EQ(shown, c.expected) << c.path;
    EXPECT_LE(shown.size(), 40u) << c.path;
  }
}

TEST(ShortenPath, NeverSplitsAUtf8Sequence) {
  // Every folder character is two bytes; no cut may fall inside one.
  std::string folder;
  // Thirty two-byte characters make a 62-byte folder, so the cut must fall inside it.
  for (int i = 0; i < 30; ++i) folder += "\xC3\xA9";
  const std::string shown = ShortenPath("/" + folder + "/name.png", 40);
  EXPECT_TRUE(shown.ends_with("/name.png"));
  // Each lead byte must be followed by its continuation byte, and each continuation byte preceded
  // by the lead, so half a character at either side of ".." fails.
  for (std::size_t i = 0; i + 1 < shown.size(); ++i) {
    if (shown[i] == '\xC3') {
      EXPECT_EQ(shown[i + 1], '\xA9') << i;
    }
    if (shown[i + 1] == '\xA9') {
      EXPECT_EQ(shown[i], '\xC3') << i;
    }
  }
}

TEST(LowerCaseInPlace, ChangesOnlyAsciiCapitals) {
  // The trailing two-byte UTF-8 sequence must come through byte for byte, as must digits and
  // punctuation.
  std::string text = ".JPG .jpg 123 -_; \xC3\x89";
  LowerCaseInPlace(text);
  EXPECT_EQ(text, ".jpg .jpg 123 -_; \xC3\x89");
}

}  // namespace
}  // namespace kolvane
