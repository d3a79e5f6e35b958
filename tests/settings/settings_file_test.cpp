/*
 * Tests how conversion and JPEG settings are saved to and loaded from a sectioned key=value file,
 * and how the field tables find and apply typed values. Saving updates only the keys it owns,
 * keeping comments, unknown sections and keys, the letter case and spacing of names and the file's
 * line ends, and appends what is missing. Loading needs the Resize/EnableResize marker, or
 * Compress for the JPEG part, and otherwise leaves the caller's settings as they were. Stored
 * numbers out of range are held to a field's range on read, while typed values out of range are
 * refused with an error naming section and key.
 */
#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/profile_file.h"
#include "settings/settings_fields.h"
#include "support/test_support.h"

namespace kolvane {
namespace {

namespace fs = std::filesystem;
using test::ReadText;
using test::TempDir;
using test::WriteText;

// Settings with values away from a fresh ConversionSettings, texts with outer blanks, quotes, an
// equals sign and thousands of characters among them, so a round trip, an untouched load or a
// reset can be told apart from the defaults.
ConversionSettings EveryFieldChanged() {
  ConversionSettings s;
  s.Resize = {true, true, 1024, false, 768, false, true, AnchorRightBottom, true, true};
  s.Border = {true, 12, MakeColorRef(1, 2, 3), true};
  s.Background = MakeColorRef(4, 5, 6);
  s.Image = {10, 150, 199};
  s.Rotate = Rotate270;
  s.Upright = false;
  s.FileNames = {" " + std::string(2500, 'p') + " ", NameIndexFile, "\"quoted\"",
                 "/out/with = sign/" + std::string(3000, 'f'), true, true, 7, true};
  return s;
}

// The exact Resize section SaveSettings writes for fresh settings, keys in this order with LF line
// ends; DoNothing=1 with DoCrop=0 and DoStretch=0 is the reset choice.
const std::string kResizeSectionOfResetValues =
    "[Resize]\nEnableResize=0\nEnableWidth=0\nWidth=800\nEnableHeight=1\nHeight=600\nDoNothing=1\n"
    "DoCrop=0\nDoStretch=0\nSharpen=0\n";
// Held apart from the Resize section because a save into an existing file adds these sections at
// the end of the file, each after a blank line, not next to Resize.
const std::string kOtherSectionsOfResetValues =
    "[Border]\nEnableBorder=0\nWidth=0\nColorR=0\nColorG=0\nColorB=0\n3d=0\n"
    "\n[Background]\nColorR=255\nColorG=255\nColorB=255\n"
    "\n[Image]\nHue=100\nSaturation=100\nLightness=100\n"
    "\n[Rotate]\nRotate=0\nUpright=1\n"
    "\n[File Names]\nPrefix=\nName=0\nSuffix=\nFolder=\nExploreFiles=0\nKeepFolders=0\nIndexDigits=0\nKeepDate=0\n";

TEST(SettingsFileTest, NewFileHoldsEveryKeyInOrder) {
  TempDir dir;
  ASSERT_TRUE(SaveSettings(dir / "new.atg", ConversionSettings{}));
  EXPECT_EQ(ReadText(dir / "new.atg"), kResizeSectionOfResetValues + "\n" + kOtherSectionsOfResetValues);
}

TEST(SettingsFileTest, EveryFieldRoundTrips) {
  TempDir dir;
  const ConversionSettings saved = EveryFieldChanged();
  ASSERT_TRUE(SaveSettings(dir / "all.atg", saved));
  ConversionSettings loaded;
  // Every field, the long and oddly spaced texts included, must read back equal to what was
  // written.
  ASSERT_EQ(LoadSettings(dir / "all.atg", loaded), SettingsLoadResult::Loaded);
  EXPECT_EQ(loaded, saved);
}

TEST(SettingsFileTest, SavingKeepsWhatItDoesNotOwn) {
  const std::string handWritten =
      "; written by hand\n"
      "\n[JPEG]\nCompress=90\nEnableProgress=1\nSmooth=10\n"
      "\n[resize]\nenableresize = 0\nUnknown=keep me\nWIDTH = 1024\n"
      "\n[Extra]\nAny=thing\n";
  // The [resize] section keeps its lower-case name, its existing keys keep their spelling, spacing
  // and place with the new values, the unknown key stays, and the keys it lacked are appended at
  // its end; the comment, JPEG and Extra lines stay as written and the other sections follow at
  // the end of the file.
  const std::string expected =
      "; written by hand\n"
      "\n[JPEG]\nCompress=90\nEnableProgress=1\nSmooth=10\n"
      "\n[resize]\nenableresize = 1\nUnknown=keep me\nWIDTH = 640\n"
      "EnableWidth=0\nEnableHeight=1\nHeight=600\nDoNothing=1\nDoCrop=0\nDoStretch=0\nSharpen=0\n"
      "\n[Extra]\nAny=thing\n"
      "\n" + kOtherSectionsOfResetValues;
  ConversionSettings settings;
  settings.Resize.EnableResize = true;
  settings.Resize.Width = 640;

  struct LineEndCase {
    const char* name;
    std::string lineEnd;
  };
  // A file with CRLF line ends must come back with CRLF everywhere, the appended lines included.
  for (const LineEndCase& c : {LineEndCase{"LF", "\n"}, LineEndCase{"CRLF", "\r\n"}}) {
    const auto withLineEnd = [&](std::string text) {
      std::string converted;
      for (char ch : text) ch == '\n' ? converted += c.lineEnd : converted += ch;
      return converted;
    };
    TempDir dir;
    WriteText(dir / "kept.atg", withLineEnd(handWritten));
    ASSERT_TRUE(SaveSettings(dir / "kept.atg", settings)) << c.name;
    EXPECT_EQ(ReadText(dir / "kept.atg"), withLineEnd(expected)) << c.name;
  }
}

TEST(SettingsFileTest, LoadStopsUnlessTheFileIsASettingsFile) {
  enum class Fixture { NoFile, Folder, Text };
  struct MarkerCase {
    const char* name;
    Fixture fixture;
    std::string text;
    SettingsLoadResult expected;
  };
  // Missing and Unreadable tell a missing path from a folder; NoMarker covers any readable file
  // whose Resize section lacks EnableResize or holds exactly Default there, while other letter
  // case in that value or in the section and key names still counts as the marker.
  const MarkerCase cases[] = {
      {"no file", Fixture::NoFile, "", SettingsLoadResult::Missing},
      {"a folder", Fixture::Folder, "", SettingsLoadResult::Unreadable},
      {"empty file", Fixture::Text, "", SettingsLoadResult::NoMarker},
      {"no Resize section", Fixture::Text, "[Border]\nWidth=5\n", SettingsLoadResult::NoMarker},
      {"no marker key", Fixture::Text, "[Resize]\nWidth=5\n", SettingsLoadResult::NoMarker},
      {"marker holding the fallback text", Fixture::Text, "[Resize]\nEnableResize=Default\nWidth=5\n",
       SettingsLoadResult::NoMarker},
      {"a PNG", Fixture::Text, std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), SettingsLoadResult::NoMarker},
      {"fallback text in other letter case", Fixture::Text, "[Resize]\nEnableResize=default\n",
       SettingsLoadResult::Loaded},
      {"names in other letter case", Fixture::Text, "[RESIZE]\nenableresize=1\n", SettingsLoadResult::Loaded},
  };
  for (const MarkerCase& c : cases) {
    TempDir dir;
    const fs::path path = dir / "case.atg";
    if (c.fixture == Fixture::Folder) fs::create_directory(path);
    if (c.fixture == Fixture::Text) WriteText(path, c.text);
    const ConversionSettings before = EveryFieldChanged();
    ConversionSettings settings = before;
    EXPECT_EQ(LoadSettings(path, settings), c.expected) << c.name;
    // Whatever stops a load must leave every field as it was, not half read.
    if (c.expected != SettingsLoadResult::Loaded) {
      EXPECT_EQ(settings, before) << c.name;
    }
  }
}

// A file written before a key existed reads as its reset value: an older file turns photos upright.
TEST(SettingsFileTest, MissingKeysTakeResetValuesExceptFolderAndExplore) {
  TempDir dir;
  WriteText(dir / "marker-only.atg", "[Resize]\nEnableResize=1\n[File Names]\n");
  ConversionSettings settings = EveryFieldChanged();

  // With every key missing, each field takes its reset value, Upright=1 among them, except Folder
  // and ExploreFiles, which keep what the settings held before the load.
  ASSERT_EQ(LoadSettings(dir / "marker-only.atg", settings), SettingsLoadResult::Loaded);
  ConversionSettings expected;
  expected.Resize.EnableResize = true;
  expected.FileNames.Folder = EveryFieldChanged().FileNames.Folder;
  expected.FileNames.ExploreFiles = true;
  EXPECT_EQ(settings, expected);
}

struct StoredValueCase {
  const char* section;
  const char* key;
  const char* stored;
  std::function<void(ConversionSettings&)> change;  // from the settings the file was written with
};

TEST(SettingsFileTest, StoredValuesReadAsTheFieldKindSays) {
  ConversionSettings base;
  base.Border.Color = MakeColorRef(10, 20, 30);
  base.FileNames.ExploreFiles = true;

  // Colours keep only the low byte of the stored number: 511 gives 255, 256 gives 0, -1 gives 255
  // and 300 gives 300 - 256 = 44. Flags take any nonzero number as on and text as off, and list
  // choices outside the list become kNoListEntry. Numbers are read from their leading digits, as
  // 12px gives 12, before the range applies; 4294967297 gives 1, as if only its low 32 bits were
  // read. A text field keeps Default as plain text.
  const StoredValueCase cases[] = {
      {"Border", "ColorR", "511", [](auto& s) { s.Border.Color = MakeColorRef(255, 20, 30); }},
      {"Border", "ColorG", "256", [](auto& s) { s.Border.Color = MakeColorRef(10, 0, 30); }},
      {"Border", "ColorB", "-1", [](auto& s) { s.Border.Color = MakeColorRef(10, 20, 255); }},
      {"Background", "ColorG", "300", [](auto& s) { s.Background = MakeColorRef(255, 44, 255); }},
      {"Resize", "Sharpen", "1", [](auto& s) { s.Resize.Sharpen = true; }},
      {"Rotate", "Rotate", "3", [](auto& s) { s.Rotate = Rotate270; }},
      {"Rotate", "Rotate", "4", [](auto& s) { s.Rotate = kNoListEntry; }},
      {"Rotate", "Rotate", "-1", [](auto& s) { s.Rotate = kNoListEntry; }},
      {"File Names", "Name", "2", [](auto& s) { s.FileNames.Name = NameIndexFile; }},
      {"File Names", "Name", "3", [](auto& s) { s.FileNames.Name = kNoListEntry; }},
      {"Resize", "EnableResize", "2", [](auto& s) { s.Resize.EnableResize = true; }},
      {"Border", "3d", "-7", [](auto& s) { s.Border.ThreeD = true; }},
      {"File Names", "ExploreFiles", "yes", [](auto& s) { s.FileNames.ExploreFiles = false; }},
      // Numbers are held to their box's range, so the panel shows what is saved.
      {"Image", "Hue", "250", [](auto& s) { s.Image.Hue = 200; }},
      {"Image", "Lightness", "-20", [](auto& s) { s.Image.Lightness = 0; }},
      {"Resize", "Width", "12px", [](auto& s) { s.Resize.Width = 12; }},
      {"Resize", "Height", "-5", [](auto& s) { s.Resize.Height = 0; }},
      {"Resize", "Height", "2147483647", [](auto& s) { s.Resize.Height = 10000; }},
      {"Border", "Width", "-3", [](auto& s) { s.Border.Width = 0; }},
      {"Border", "Width", "4294967297", [](auto& s) { s.Border.Width = 1; }},
      {"File Names", "IndexDigits", "12", [](auto& s) { s.FileNames.IndexDigits = 9; }},
      {"File Names", "Prefix", "Default", [](auto& s) { s.FileNames.Prefix = "Default"; }},
  };
  TempDir dir;
  const fs::path path = dir / "values.atg";
  for (const StoredValueCase& c : cases) {
    // Each case starts from a file written from base and changes one key through ProfileFile, so
    // only that key differs from base.
    ASSERT_TRUE(SaveSettings(path, base));
    ProfileFile file;
    ASSERT_EQ(file.Load(path).status, ProfileReadStatus::Loaded);
    file.Set(c.section, c.key, c.stored);
    ASSERT_TRUE(file.Save(path).ok);

    ConversionSettings expected = base;
    c.change(expected);
    ConversionSettings loaded = base;
    ASSERT_EQ(LoadSettings(path, loaded), SettingsLoadResult::Loaded);
    EXPECT_EQ(loaded, expected) << c.section << "/" << c.key << "=" << c.stored;
  }
}

TEST(SettingsFileTest, DoCropHoldsTheCropChoiceAndItsAnchor) {
  struct CropCase {
    bool doCrop;
    int anchor;
    const char* stored;
    bool expectedDoCrop;
    int expectedAnchor;
  };
  // DoCrop holds both parts: 0, or text that is no number, turns crop off and keeps the anchor; 1,
  // 2 and 3 turn it on with LeftTop, Center and RightBottom; a number outside 0..3 leaves both as
  // they were.
  const CropCase cases[] = {
      {false, AnchorCenter, "1", true, AnchorLeftTop},
      {false, AnchorRightBottom, "2", true, AnchorCenter},
      {false, AnchorLeftTop, "3", true, AnchorRightBottom},
      {true, AnchorCenter, "0", false, AnchorCenter},
      {true, AnchorRightBottom, "none", false, AnchorRightBottom},
      {true, AnchorRightBottom, "4", true, AnchorRightBottom},
      {false, AnchorCenter, "-1", false, AnchorCenter},
  };
  TempDir dir;
  for (const CropCase& c : cases) {
    WriteText(dir / "crop.atg", std::string("[Resize]\nEnableResize=1\nDoCrop=") + c.stored + "\n");
    ConversionSettings settings;
    settings.Resize.DoCrop = c.doCrop;
    settings.Resize.CropAnchor = c.anchor;
    ASSERT_EQ(LoadSettings(dir / "crop.atg", settings), SettingsLoadResult::Loaded);
    EXPECT_EQ(settings.Resize.DoCrop, c.expectedDoCrop) << "DoCrop=" << c.stored;
    EXPECT_EQ(settings.Resize.CropAnchor, c.expectedAnchor) << "DoCrop=" << c.stored;
  }
}

TEST(SettingsFileTest, WrittenAsThePanelWouldShowIt) {
  ConversionSettings settings;
  // Out-of-range values reach the file as the panel would show them: Hue 250 becomes 200,
  // Saturation -3 becomes 0, no list entry is written as -1, and crop off writes DoCrop=0 whatever
  // the anchor.
  settings.Image = {250, -3, 200};
  settings.Rotate = kNoListEntry;
  settings.Resize.DoCrop = false;
  settings.Resize.CropAnchor = AnchorRightBottom;
  TempDir dir;
  ASSERT_TRUE(SaveSettings(dir / "panel.atg", settings));

  ProfileFile file;
  ASSERT_EQ(file.Load(dir / "panel.atg").status, ProfileReadStatus::Loaded);
  EXPECT_EQ(file.Get("Image", "Hue"), "200");
  EXPECT_EQ(file.Get("Image", "Saturation"), "0");
  EXPECT_EQ(file.Get("Image", "Lightness"), "200");
  EXPECT_EQ(file.Get("Rotate", "Rotate"), "-1");
  EXPECT_EQ(file.Get("Resize", "DoCrop"), "0");
}

TEST(SettingsFileTest, ResetKeepsFolderAndExplore) {
  ConversionSettings settings = EveryFieldChanged();
  settings.Resize.DoCrop = false;  // the anchor is reset although crop is off
  ResetSettings(settings);

  ConversionSettings expected;
  expected.FileNames.Folder = EveryFieldChanged().FileNames.Folder;
  expected.FileNames.ExploreFiles = true;
  EXPECT_EQ(settings, expected);
}

TEST(SettingsFileTest, SaveCreatesMissingFoldersAndRefusesWhatItCannotKeep) {
  TempDir dir;
  const fs::path deep = dir / "config" / "Kolvane" / "settings.atg";
  EXPECT_TRUE(SaveSettings(deep, ConversionSettings{}));
  // Both savers create the missing folders of the path, several levels deep.
  EXPECT_TRUE(SaveJpegSettings(dir / "other" / "settings.atg", JpegParameters{}));
  EXPECT_TRUE(fs::is_regular_file(deep));

  fs::create_directory(dir / "a-folder.atg");
  // A folder at the path cannot be written as a file, so the save reports failure.
  EXPECT_FALSE(SaveSettings(dir / "a-folder.atg", ConversionSettings{}));

  // Too large to be read, so its other contents could not be kept: left as it is.
  const fs::path huge = dir / "huge.atg";
  WriteText(huge, "[Extra]\nAny=thing\n");
  // Padded to one byte past the largest file ProfileFile reads.
  fs::resize_file(huge, ProfileFile::kMaxFileBytes + 1);
  EXPECT_FALSE(SaveSettings(huge, ConversionSettings{}));
  EXPECT_FALSE(SaveJpegSettings(huge, JpegParameters{}));
  EXPECT_EQ(fs::file_size(huge), ProfileFile::kMaxFileBytes + 1);
}

TEST(SettingsFileTest, GarbageFileIsNotASettingsFileAndCanBeWrittenOver) {
  TempDir dir;
  const fs::path path = dir / "garbage.atg";
  std::string garbage;
  for (int i = 0; i < 100000; ++i) garbage += static_cast<char>((i * 7919) % 256);
  WriteText(path, garbage);

  ConversionSettings settings = EveryFieldChanged();
  EXPECT_EQ(LoadSettings(path, settings), SettingsLoadResult::NoMarker);
  EXPECT_EQ(LoadJpegSettings(path), std::nullopt);
  // After NoMarker left the fields untouched, saving over the binary content and loading back must
  // give exactly those settings.
  ASSERT_TRUE(SaveSettings(path, settings));
  ConversionSettings loaded;
  ASSERT_EQ(LoadSettings(path, loaded), SettingsLoadResult::Loaded);
  EXPECT_EQ(loaded, settings);
}

TEST(JpegSettingsFileTest, LoadNeedsCompressAndTakesResetValuesForTheRest) {
  struct JpegCase {
    const char* name;
    std::string text;
    std::optional<JpegParameters> expected;
  };
  // JpegParameters run Compress, Smooth, the EnableProgress flag, MaxBytes, Metadata and Format. A
  // missing Compress, or Compress exactly Default, gives no parameters; other missing keys take
  // their reset values, EnableProgress on among them, numbers are held to 0..100, a negative limit
  // means none, and a number outside its list becomes kNoListEntry.
  const JpegCase cases[] = {
      {"no JPEG section", "[Resize]\nEnableResize=1\n", std::nullopt},
      {"no Compress", "[JPEG]\nSmooth=5\nEnableProgress=1\n", std::nullopt},
      {"Compress holding the fallback text", "[JPEG]\nCompress=Default\n", std::nullopt},
      // A hand-written "Compress" alone must not turn Huffman optimisation off.
      {"only Compress: the others take their reset values", "[JPEG]\nCompress=90\n", JpegParameters{90, 0, true}},
      {"no EnableProgress", "[JPEG]\nCompress=90\nSmooth=20\n", JpegParameters{90, 20, true}},
      {"every key, names in other letter case", "[jpeg]\ncompress=80\nenableprogress=2\nsmooth=30\n",
       JpegParameters{80, 30, true}},
      {"values outside 0..100 held to the range", "[JPEG]\nCompress=150\nEnableProgress=0\nSmooth=-4\n",
       JpegParameters{100, 0, false}},
      {"a size limit", "[JPEG]\nCompress=90\nMaxBytes=200000\n", JpegParameters{90, 0, true, 200000}},
      {"a negative size limit is none", "[JPEG]\nCompress=90\nMaxBytes=-5\n", JpegParameters{90, 0, true, 0}},
      {"a metadata choice", "[JPEG]\nCompress=90\nMetadata=2\n", JpegParameters{90, 0, true, 0, MetadataNone}},
      // No entry of the list: what is kept is all, as before the choice existed.
      {"a metadata choice outside the list", "[JPEG]\nCompress=90\nMetadata=3\n",
       JpegParameters{90, 0, true, 0, kNoListEntry}},
      {"an output format", "[JPEG]\nCompress=90\nFormat=2\n", JpegParameters{90, 0, true, 0, MetadataAll, FormatAvif}},
      // No entry of the list: written as JPEG, as before the choice existed.
      {"an output format outside the list", "[JPEG]\nCompress=90\nFormat=4\n",
       JpegParameters{90, 0, true, 0, MetadataAll, kNoListEntry}},
  };
  for (const JpegCase& c : cases) {
    TempDir dir;
    WriteText(dir / "jpeg.atg", c.text);
    EXPECT_EQ(LoadJpegSettings(dir / "jpeg.atg"), c.expected) << c.name;
  }
  TempDir dir;
  EXPECT_EQ(LoadJpegSettings(dir / "missing.atg"), std::nullopt);
}

TEST(JpegSettingsFileTest, JpegAndSettingsSectionsKeepEachOther) {
  TempDir dir;
  const fs::path path = dir / "settings.atg";
  const ConversionSettings settings = EveryFieldChanged();
  ASSERT_TRUE(SaveSettings(path, settings));
  const std::string settingsOnly = ReadText(path);

  const JpegParameters parameters{60, 20, false, 150000, MetadataNoLocation, FormatWebp};
  ASSERT_TRUE(SaveJpegSettings(path, parameters));
  // The JPEG section goes after the conversion sections with its keys in this order, and the
  // conversion text before it stays byte for byte the same.
  EXPECT_EQ(ReadText(path), settingsOnly +
                                "\n[JPEG]\nCompress=60\nEnableProgress=0\nSmooth=20\nMaxBytes=150000\nMetadata=1\nFormat=1\n");

  ASSERT_TRUE(SaveSettings(path, ConversionSettings{}));
  // A later conversion save leaves the JPEG section readable as it was, and the conversion load
  // reads back only the reset values just saved.
  EXPECT_EQ(LoadJpegSettings(path), parameters);
  ConversionSettings loaded = settings;
  ASSERT_EQ(LoadSettings(path, loaded), SettingsLoadResult::Loaded);
  ConversionSettings expected;
  expected.Resize.CropAnchor = settings.Resize.CropAnchor;  // not stored while crop is off
  EXPECT_EQ(loaded, expected);
}

// Lookup ignores letter case and gives back the field with its key as spelt in the file;
// CropAnchor has no field of its own because DoCrop carries it, and JPEG keys are found only
// through FindJpegField.
TEST(SettingsFieldsTest, FoundWithoutRegardToLetterCase) {
  const ConversionField* prefix = FindConversionField("file names", "PREFIX");
  ASSERT_NE(prefix, nullptr);
  EXPECT_EQ(prefix->key, "Prefix");
  const ConversionField* borderWidth = FindConversionField("Border", "Width");
  ASSERT_NE(borderWidth, nullptr);
  EXPECT_EQ(borderWidth->maximum, 100);
  EXPECT_EQ(FindConversionField("Resize", "CropAnchor"), nullptr);
  EXPECT_EQ(FindConversionField("JPEG", "Compress"), nullptr);
  const JpegField* huffman = FindJpegField("jpeg", "enableprogress");
  ASSERT_NE(huffman, nullptr);
  EXPECT_EQ(huffman->kind, FieldKind::Flag);
}

TEST(SettingsFieldsTest, UserValuesMustBeWholeAndInRange) {
  struct UserValueCase {
    const char* section;
    const char* key;
    std::string text;
    std::function<void(ConversionSettings&)> change;  // nullptr: refused
  };
  // Unlike a load, ApplyUserValue takes only the whole text as a number: no blanks, sign, unit or
  // empty text, and nothing outside the field's minimum and maximum. A refused value leaves the
  // settings at their defaults and puts section/key into the error; texts may hold blanks, quotes
  // and equals signs but not a line break. Rotate -1 is refused here although a load reads it as
  // no list entry.
  const UserValueCase cases[] = {
      {"Resize", "Width", "10000", [](auto& s) { s.Resize.Width = 10000; }},
      {"Resize", "Width", "0", [](auto& s) { s.Resize.Width = 0; }},
      {"Resize", "Width", "10001", nullptr},
      {"Resize", "Width", "-1", nullptr},
      {"Resize", "Width", " 5", nullptr},
      {"Resize", "Width", "5 ", nullptr},
      {"Resize", "Width", "+5", nullptr},
      {"Resize", "Width", "5px", nullptr},
      {"Resize", "Width", "", nullptr},
      {"Resize", "Width", "99999999999", nullptr},
      {"Resize", "EnableResize", "1", [](auto& s) { s.Resize.EnableResize = true; }},
      {"Resize", "EnableHeight", "0", [](auto& s) { s.Resize.EnableHeight = false; }},
      {"Resize", "EnableResize", "2", nullptr},
      {"Resize", "DoCrop", "3", [](auto& s) { s.Resize.DoCrop = true, s.Resize.CropAnchor = AnchorRightBottom; }},
      {"Resize", "DoCrop", "4", nullptr},
      {"Border", "Width", "100", [](auto& s) { s.Border.Width = 100; }},
      {"Border", "Width", "101", nullptr},
      {"Border", "ColorG", "255", [](auto& s) { s.Border.Color = MakeColorRef(0, 255, 0); }},
      {"Border", "ColorG", "256", nullptr},
      {"Image", "Hue", "200", [](auto& s) { s.Image.Hue = 200; }},
      {"Image", "Hue", "201", nullptr},
      {"Rotate", "Rotate", "3", [](auto& s) { s.Rotate = Rotate270; }},
      {"Rotate", "Rotate", "-1", nullptr},
      {"Rotate", "Upright", "0", [](auto& s) { s.Upright = false; }},
      {"Rotate", "Upright", "2", nullptr},
      {"File Names", "Name", "3", nullptr},
      {"File Names", "Prefix", " any \"text\" = ", [](auto& s) { s.FileNames.Prefix = " any \"text\" = "; }},
      {"File Names", "Folder", "", [](auto& s) { s.FileNames.Folder = ""; }},
      {"File Names", "Suffix", "two\nlines", nullptr},
      {"File Names", "IndexDigits", "9", [](auto& s) { s.FileNames.IndexDigits = 9; }},
      {"File Names", "IndexDigits", "10", nullptr},
      {"File Names", "KeepFolders", "1", [](auto& s) { s.FileNames.KeepFolders = true; }},
      {"File Names", "KeepDate", "1", [](auto& s) { s.FileNames.KeepDate = true; }},
  };
  for (const UserValueCase& c : cases) {
    const std::string label = std::string(c.section) + "/" + c.key + "=" + c.text;
    const ConversionField* field = FindConversionField(c.section, c.key);
    ASSERT_NE(field, nullptr) << label;
    ConversionSettings settings;
    std::string error;
    const bool accepted = ApplyUserValue(*field, settings, c.text, error);
    ConversionSettings expected;
    if (c.change) c.change(expected);
    EXPECT_EQ(accepted, c.change != nullptr) << label;
    EXPECT_EQ(settings, expected) << label;
    if (!accepted) {
      EXPECT_NE(error.find(std::string(c.section) + "/" + c.key), std::string::npos) << error;
    }
  }

  JpegParameters parameters;
  std::string error;
  EXPECT_TRUE(ApplyUserValue(*FindJpegField("JPEG", "Compress"), parameters, "100", error));
  EXPECT_FALSE(ApplyUserValue(*FindJpegField("JPEG", "Smooth"), parameters, "101", error));
  // The refused Smooth stays at 0, so only Compress differs from fresh parameters.
  EXPECT_EQ(parameters, (JpegParameters{100, 0, true}));
}

}  // namespace
}  // namespace kolvane
