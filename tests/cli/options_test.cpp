/*
 * Tests for the command-line front end: ParseCommandLine turning argument lists into
 * CommandLineOptions or an error text, and OverwritePrompt reading typed answers from a stream.
 * Every parse goes through the Parse helper, so each test lists only the arguments after the
 * program name. The tests check accepted spellings and refused ones. They also check how short
 * options expand into ordered SettingOverride entries, each tagged with the option that produced
 * it. A passing parse is recognised only by an empty error string.
 */
#include "cli/options.h"

#include <gtest/gtest.h>

#include <sstream>

#include "cli/overwrite_prompt.h"

namespace kolvane {
namespace {

// The vector is taken by value, so inserting the program name at the front leaves the caller's
// list untouched; args.data() then serves as argv and the new size as argc.
ParsedCommandLine Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "kolvane-convert");
  return ParseCommandLine(static_cast<int>(args.size()), args.data());
}

// One line mixes every accepted form: grouped switches (-rq), a value glued to a short flag (-j3),
// a separate value (-o out), --name=value, and inputs both between options and after "--".
TEST(CommandLine, TakesGroupedFlagsValuesInEveryFormAndInputsAfterDoubleDash) {
  const ParsedCommandLine parsed =
      Parse({"-rq", "-j3", "-o", "out", "--settings=web.atg", "--overwrite", "yes", "a.png", "--set",
             "File Names.Prefix=v1.2=b", "--", "-n.png"});

  // Success is an empty error string, so this must hold before any field is read.
  ASSERT_EQ(parsed.error, "");
  const CommandLineOptions& o = parsed.options;
  EXPECT_TRUE(o.recursive);
  EXPECT_TRUE(o.quiet);
  EXPECT_FALSE(o.dryRun);
  EXPECT_EQ(o.jobs, 3u);
  EXPECT_EQ(o.outputFolder, "out");
  EXPECT_EQ(o.settingsFile, "web.atg");
  EXPECT_EQ(o.overwrite, OverwritePolicy::Yes);
  // "-n.png" comes after "--", so it is taken as a file name even though it starts with a dash;
  // the inputs keep the order given.
  EXPECT_EQ(o.inputs, (std::vector<std::string>{"a.png", "-n.png"}));
  ASSERT_EQ(o.overrides.size(), 1u);
  // The override text splits at the first '.' and the first '=': "File Names.Prefix=v1.2=b" gives
  // section "File Names", key "Prefix" and value "v1.2=b", so a space in the section and later
  // dots and '=' signs are kept.
  EXPECT_EQ(o.overrides[0].section, "File Names");
  EXPECT_EQ(o.overrides[0].key, "Prefix");
  EXPECT_EQ(o.overrides[0].value, "v1.2=b");
}

TEST(CommandLine, RefusesMalformedCommandLines) {
  // Each case is expected to fail with a non-empty error, whether from an unknown option, a bad
  // value, a missing value or options that conflict.
  const std::vector<std::vector<const char*>> cases = {
      {},                              // no input
      {"-j", "0", "a.png"},            // no workers
      {"--jobs=two", "a.png"},
      {"-j"},                          // value missing
      {"--overwrite", "maybe", "a.png"},
      {"--set", "Width=800", "a.png"},  // no section
      {"--set", "Resize.Width", "a.png"},
      {"--bogus", "a.png"},
      {"-x", "a.png"},
      {"--quiet=1", "a.png"},
      {"--size", "800", "a.png"},
      {"--crop", "x600", "a.png"},
      {"--size", "{H}x5", "a.png"},
      {"--crop", "8x6", "--anchor", "middle", "a.png"},
      {"--anchor", "center", "a.png"},  // without --crop
      {"-q", "-v", "a.png"},
      {"--reset", "-s", "web.atg", "a.png"},
      {"-0", "a.png"},                   // without --files-from
      {"--files-from", "-", "--overwrite", "ask"},  // both would read standard input
      {"--index-start", "0", "a.png"},
      {"--no-upright=1", "a.png"},       // a switch
      {"--sharpen=1", "a.png"},
      {"--metadata", "gps", "a.png"},
      {"--metadata", "None", "a.png"},
      {"--format", "jpg", "a.png"},  // the format's name, not its extension
      {"--format", "gif", "a.png"},
      {"--format", "", "a.png"},
      {"--background", "#FFF", "a.png"},
      {"--background", "#GG0000", "a.png"},
      {"--background", "none", "a.png"},  // transparent
      {"--background", "nosuchcolour", "a.png"},
  };
  for (const auto& args : cases) {
    const ParsedCommandLine parsed = Parse(args);
    // Printing the first argument identifies the failing case; the empty case has no args[0], so
    // it prints "(none)" instead.
    EXPECT_NE(parsed.error, "") << (args.empty() ? "(none)" : args[0]);
  }
}

TEST(CommandLine, ShortFormsStandForTheSettingsTheySetInTheOrderGiven) {
  // --anchor and --crop are given in that order and "30X20" uses a capital X. Background, metadata
  // and format are each given several times, so the checks below show that every occurrence is
  // recorded, not only the last one.
  const ParsedCommandLine parsed =
      Parse({"--set", "Resize.Width=5", "--anchor", "center", "--crop", "30X20", "--quality=90", "--no-upright",
             "--upright", "--keep-folders", "--index-digits", "3", "--keep-date", "--sharpen", "--background",
             "#FF8000", "--background=SkyBlue", "--metadata", "no-location", "--metadata=none", "--format", "webp",
             "--format=avif", "--format", "png", "--format", "jpeg", "--files-from", "-"});

  ASSERT_EQ(parsed.error, "");
  std::vector<std::string> overrides;
  for (const SettingOverride& o : parsed.options.overrides)
    overrides.push_back(o.origin + " " + o.section + "." + o.key + "=" + o.value);
  // Each expected entry reads "origin section.key=value". --crop 30X20 turns into nine settings
  // (width 30, height 20, resize and both dimensions enabled, DoCrop=2, the other two modes off).
  // #FF8000 gives 255/128/0 and the name SkyBlue gives 135/206/235. Formats map webp, avif, png,
  // jpeg to 1, 2, 3, 0, and metadata maps no-location, none to 1, 2.
  EXPECT_EQ(overrides, (std::vector<std::string>{
                           "--set Resize.Width=5", "--crop Resize.EnableResize=1", "--crop Resize.EnableWidth=1",
                           "--crop Resize.Width=30", "--crop Resize.EnableHeight=1", "--crop Resize.Height=20",
                           "--crop Resize.DoNothing=0", "--crop Resize.DoCrop=2", "--crop Resize.DoStretch=0",
                           "--quality JPEG.Compress=90", "--no-upright Rotate.Upright=0",
                           "--upright Rotate.Upright=1", "--keep-folders File Names.KeepFolders=1",
                           "--index-digits File Names.IndexDigits=3", "--keep-date File Names.KeepDate=1",
                           "--sharpen Resize.Sharpen=1",
                           "--background Background.ColorR=255", "--background Background.ColorG=128",
                           "--background Background.ColorB=0", "--background Background.ColorR=135",
                           "--background Background.ColorG=206", "--background Background.ColorB=235",
                           "--metadata JPEG.Metadata=1", "--metadata JPEG.Metadata=2", "--format JPEG.Format=1",
                           "--format JPEG.Format=2", "--format JPEG.Format=3", "--format JPEG.Format=0"}));
  // With --files-from the command line itself names no inputs, yet the parse still succeeds.
  EXPECT_TRUE(parsed.options.inputs.empty());  // the list gives them
}

TEST(CommandLine, MaxSizeTakesBytesKilobytesOrMegabytes) {
  struct SizeCase {
    const char* text;
    const char* bytes;  // nullptr: refused
  };
  // Units are decimal and case-insensitive: k is 1000 and M is 1000000, so "1.5M" is 1500000 and
  // "0.5m" is 500000. "1.0005k" is 1000.5 bytes, which is truncated to 1000. A bare fraction, G,
  // an exponent, a sign and any space are refused.
  const SizeCase cases[] = {
      {"250000", "250000"}, {"200k", "200000"}, {"200K", "200000"}, {"200kB", "200000"}, {"1.5M", "1500000"},
      {"0.5m", "500000"},   {"0", "0"},         {"1.0005k", "1000"},  // a fraction of a byte is cut off
      {"", nullptr},        {"k", nullptr},     {"abc", nullptr},     {"-3k", nullptr},  {"1.5", nullptr},
      {"2G", nullptr},      {"1e6", nullptr},   {"1.2.3k", nullptr},  {" 200k", nullptr}, {"200 k", nullptr},
  };
  for (const SizeCase& c : cases) {
    const ParsedCommandLine parsed = Parse({"--max-size", c.text, "a.png"});
    if (c.bytes == nullptr) {
      // Refusals are checked against the specific message, so a different error raised by the same
      // arguments would not count as a pass.
      EXPECT_NE(parsed.error.find("--max-size takes a size"), std::string::npos) << c.text << ": " << parsed.error;
      continue;
    }
    ASSERT_EQ(parsed.error, "") << c.text;
    ASSERT_EQ(parsed.options.overrides.size(), 1u) << c.text;
    const SettingOverride& set = parsed.options.overrides[0];
    // A size becomes exactly one JPEG.MaxBytes override, and its value is the byte count written
    // as plain decimal digits.
    EXPECT_EQ(set.section + "." + set.key + "=" + set.value, std::string("JPEG.MaxBytes=") + c.bytes) << c.text;
  }
}

TEST(OverwritePrompt, ReadsTheDialogsAnswersAndAsksAgainOnOthers) {
  // Answers are matched without regard to case or surrounding spaces, in either short or long
  // form. "maybe" and a blank line are asked again until "n" arrives. Empty input, meaning end of
  // stream, counts as Cancel.
  const std::vector<std::pair<std::string, OverwriteChoice>> cases = {
      {"y", OverwriteChoice::Yes},        {"Yes", OverwriteChoice::Yes},
      {"a", OverwriteChoice::YesToAll},   {"yes to all", OverwriteChoice::YesToAll},
      {"n", OverwriteChoice::No},         {" NO ", OverwriteChoice::No},
      {"l", OverwriteChoice::NoToAll},    {"no to all", OverwriteChoice::NoToAll},
      {"c", OverwriteChoice::Cancel},     {"cancel", OverwriteChoice::Cancel},
      {"maybe\n\nn", OverwriteChoice::No}, {"", OverwriteChoice::Cancel},  // end of input
  };
  for (const auto& [typed, choice] : cases) {
    std::istringstream answers(typed);
    std::ostringstream questions;
    // Each case builds a new prompt over its own streams. The false argument says the output was
    // not written earlier in this run.
    EXPECT_EQ(OverwritePrompt(answers, questions).Ask("out/a.jpg", false), choice) << typed;
    // Every question, including a repeated one, must name the output path.
    EXPECT_NE(questions.str().find("out/a.jpg"), std::string::npos);
  }
}

}  // namespace
}  // namespace kolvane
