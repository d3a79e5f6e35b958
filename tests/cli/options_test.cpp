#include "cli/options.h"

#include <gtest/gtest.h>

#include <sstream>

#include "cli/overwrite_prompt.h"

namespace kolvane {
namespace {

ParsedCommandLine Parse(std::vector<const char*> args) {
  args.insert(args.begin(), "kolvane-convert");
  return ParseCommandLine(static_cast<int>(args.size()), args.data());
}

TEST(CommandLine, TakesGroupedFlagsValuesInEveryFormAndInputsAfterDoubleDash) {
  const ParsedCommandLine parsed =
      Parse({"-rq", "-j3", "-o", "out", "--settings=web.atg", "--overwrite", "yes", "a.png", "--set",
             "File Names.Prefix=v1.2=b", "--", "-n.png"});

  ASSERT_EQ(parsed.error, "");
  const CommandLineOptions& o = parsed.options;
  EXPECT_TRUE(o.recursive);
  EXPECT_TRUE(o.quiet);
  EXPECT_FALSE(o.dryRun);
  EXPECT_EQ(o.jobs, 3u);
  EXPECT_EQ(o.outputFolder, "out");
  EXPECT_EQ(o.settingsFile, "web.atg");
  EXPECT_EQ(o.overwrite, OverwritePolicy::Yes);
  EXPECT_EQ(o.inputs, (std::vector<std::string>{"a.png", "-n.png"}));
  ASSERT_EQ(o.overrides.size(), 1u);
  EXPECT_EQ(o.overrides[0].section, "File Names");
  EXPECT_EQ(o.overrides[0].key, "Prefix");
  EXPECT_EQ(o.overrides[0].value, "v1.2=b");
}

TEST(CommandLine, RefusesMalformedCommandLines) {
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
  };
  for (const auto& args : cases) {
    const ParsedCommandLine parsed = Parse(args);
    EXPECT_NE(parsed.error, "") << (args.empty() ? "(none)" : args[0]);
  }
}

TEST(OverwritePrompt, ReadsTheDialogsAnswersAndAsksAgainOnOthers) {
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
    EXPECT_EQ(OverwritePrompt(answers, questions).Ask("out/a.jpg", false), choice) << typed;
    EXPECT_NE(questions.str().find("out/a.jpg"), std::string::npos);
  }
}

}  // namespace
}  // namespace kolvane
