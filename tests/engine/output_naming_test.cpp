/*
 * Checks the naming helpers: output file names built from a prefix, a pattern choice and a suffix
 * around the input's stem or index, output paths, rejection of a slash in prefix or suffix,
 * recognition of supported extensions, shortening of long paths for display, and ASCII-only
 * lower-casing. Every test is table-driven, so a new case is one more row.
 */
#include <gtest/gtest.h>

#include "engine/output_naming.h"
#include "engine/path_display.h"
#include "engine/supported_images.h"
#include "platform/text.h"

namespace kolvane {
namespace {

// Builds the naming group used by every case; pattern is one of the Name... choices or
// kNoListEntry.
FileNamesGroup Names(std::string prefix, int pattern, std::string suffix) {
  FileNamesGroup names;
  names.Prefix = std::move(prefix);
  names.Name = pattern;
  names.Suffix = std::move(suffix);
  return names;
}

// Each case traces the rule the code keeps. Only the last extension is removed, so
// "archive.tar.gif" gives "archive.tar". A name with no dot is kept whole. A name that is all
// extension, such as ".png", leaves an empty stem, so only the index and its underscore remain.
// The index goes on the side the pattern says, joined by "_". kNoListEntry drops both stem and
// index. An index above 32 bits, such as 5000000000, is printed in full.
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

TEST(OutputNaming, PathsUseTheFolderAsGivenAndALowerCaseExtension) {
  // The folder is joined as given with one "/", so a trailing slash yields "//". The extension is
  // always lower-case ".jpg".
  EXPECT_EQ(BuildOutputPath("/out", "new_Beach"), "/out/new_Beach.jpg");
  EXPECT_EQ(BuildOutputPath("/out/", "photo"), "/out//photo.jpg");
}

TEST(OutputNaming, RefusesASlashInPrefixOrSuffix) {
  // An empty result means the settings are accepted; any slash, as in "../" or "/x", yields a
  // message.
  EXPECT_TRUE(CheckNamingSettings(Names("web_", NameFile, "_small")).empty());
  EXPECT_FALSE(CheckNamingSettings(Names("../", NameFile, "")).empty());
  EXPECT_FALSE(CheckNamingSettings(Names("", NameFile, "/x")).empty());
}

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
  // Matching is on the text after the last dot of the last path part. "/dir.png/file" therefore
  // has no extension, "/dir/.png" counts as png, and "x." or "x.gif;" match nothing.
  for (const Case& c : cases) EXPECT_EQ(IsSupportedImage(c.path), c.supported) << c.path;
}

TEST(ShortenPath, KeepsTheTailThatFits) {
  const std::string name55(55, 'n');
  const std::string name37(37, 'm');
  struct Case {
    std::string path;
    std::string expected;
  } cases[] = {
      {"D:/out/photo.jpg", "D:/out/photo.jpg"},
      {"C:/Documents and Settings/Owner/My Documents/My Pictures/2002/Holiday/IMG_0001.JPG",
       "C:/../My Pictures/2002/Holiday/IMG_0001.JPG"},
      {"C:/Photos/2002/" + name55, "C:/.."},
      {"//server/share/some/deep/folder/structure/file.png", "../some/deep/folder/structure/file.png"},
      {"C:/x/" + name37, "C:../x/" + name37},
      {"/home/user/Pictures/2026/summer holiday/beach.png", "../Pictures/2026/summer holiday/beach.png"},
  };
  // With a limit of 40 characters, the root or drive is kept, followed by ".." and as many whole
  // trailing folders as fit. A "//server/share" root is dropped for "..". When the file name alone
  // does not fit, only the drive and ".." remain.
  for (const Case& c : cases) EXPECT_EQ(ShortenPath(c.path, 40), c.expected) << c.path;
}

TEST(LowerCaseInPlace, ChangesOnlyAsciiCapitals) {
  // The last two bytes are the UTF-8 encoding of a capital E with an acute accent. They must come
  // through unchanged because only A to Z are lowered.
  std::string text = ".JPG .jpg 123 -_; \xC3\x89";
  LowerCaseInPlace(text);
  EXPECT_EQ(text, ".jpg .jpg 123 -_; \xC3\x89");
}

}  // namespace
}  // namespace kolvane
