/*
 * Tests for BuildRunPlan, which turns a PlanRequest (named inputs or a list read by ReadInputList,
 * an output folder, naming, an overwrite policy and an optional ask callback) into a RunPlan. A
 * RunPlan holds one PlannedFile per input with its output path, a 1-based index and an action. The
 * tests create empty placeholder files, because planning looks only at names and existence. They
 * check index numbering across inputs and across list shares, and the handling of two inputs that
 * share one output. They also check that overwrite questions come in input order, and that
 * standing answers and Cancel stop further questions.
 */
#include "cli/run_plan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "cli/input_list.h"
#include "support/test_support.h"

namespace kolvane {
namespace {

namespace fs = std::filesystem;
using test::TempDir;
using test::WriteText;

// Planning reads names only, so any bytes stand in for an image.
void Touch(const fs::path& path) {
  // Creating the parent folders first lets a test touch nested paths such as "in/sub/c.tif" or
  // "out/b.jpg" in one call.
  fs::create_directories(path.parent_path());
  WriteText(path, "x");
}

// Reduces a plan to its actions in plan order, so a whole plan can be compared with a single
// EXPECT_EQ.
std::vector<PlannedAction> ActionsOf(const RunPlan& plan) {
  std::vector<PlannedAction> actions;
  for (const PlannedFile& file : plan.files) actions.push_back(file.action);
  return actions;
}

// The folder is expanded in name order (a before b, then sub/c.tif) and notes.txt inside it is
// left out. A missing path and z.txt, both given by name, are still kept. Indexes run 1 to 5
// across all three inputs, and the missing file uses up index 4.
TEST(RunPlan, IndexesCountEveryFileOfAllInputsInTheOrderGiven) {
  TempDir temp;
  Touch(temp / "in/b.png");
  Touch(temp / "in/a.png");
  Touch(temp / "in/sub/c.tif");
  Touch(temp / "in/notes.txt");
  Touch(temp / "other/z.txt");  // given by name: taken whatever its extension
  PlanRequest request;
  request.inputs = {(temp / "in").string(), (temp / "missing.png").string(), (temp / "other/z.txt").string()};
  request.recursive = true;
  request.outputFolder = (temp / "out").string();
  // NameFileIndex appends the index to the stem: "b.png" at index 2 becomes "b_2.jpg".
  request.names.Name = NameFileIndex;

  const RunPlan plan = BuildRunPlan(request);

  const std::string out = request.outputFolder + "/";
  ASSERT_EQ(plan.files.size(), 5u);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"in/a.png", "a_1.jpg"}, {"in/b.png", "b_2.jpg"}, {"in/sub/c.tif", "c_3.jpg"},
      {"missing.png", "missing_4.jpg"}, {"other/z.txt", "z_5.jpg"}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(plan.files[i].input, (temp / expected[i].first).string());
    EXPECT_EQ(plan.files[i].output, out + expected[i].second);
    EXPECT_EQ(plan.files[i].index, i + 1);
  }
  EXPECT_EQ(ActionsOf(plan), (std::vector{PlannedAction::Convert, PlannedAction::Convert, PlannedAction::Convert,
                                          PlannedAction::Missing, PlannedAction::Convert}));
  EXPECT_FALSE(plan.cancelled);
}

// What `split -l` (or `split -t '\0' -l`) does: shares of `entriesPerShare` entries each.
std::vector<std::string> CutIntoShares(const std::string& list, char separator, std::size_t entriesPerShare) {
  // Starts with one empty share; a new one opens only when another character arrives after a share
  // already has its entries, so no trailing empty share appears. For "a\n\nb\nc\nd\n" with 2
  // entries per share this gives "a\n\n", "b\nc\n", "d\n".
  std::vector<std::string> shares(1);
  std::size_t entries = 0;
  for (const char c : list) {
    if (entries == entriesPerShare) {
      shares.emplace_back();
      entries = 0;
    }
    shares.back() += c;
    // Only the separator counts as the end of an entry, so an empty entry (two separators in a
    // row) still counts toward the share size.
    if (c == separator) ++entries;
  }
  return shares;
}

// Each listed name with the index its run gives it.
std::map<std::string, std::uint64_t> IndexesOfList(const std::string& list, bool nulSeparated,
                                                   std::uint64_t firstIndex) {
  std::istringstream stream(list);
  std::string error;
  PlanRequest request;
  // value() requires that the list reads without error; the error text itself is not checked.
  request.listed = ReadInputList(stream, nulSeparated, error).value();
  request.firstIndex = firstIndex;
  request.outputFolder = "out";
  std::map<std::string, std::uint64_t> indexes;
  // The index is keyed by input name, so each name listed in a case must be distinct.
  for (const PlannedFile& file : BuildRunPlan(request).files) indexes[file.input] = file.index;
  return indexes;
}

// A list cut by lines into shares, each run with --index-start at its first line, names every file
// as one run over the whole list: a blank line holds its place as split counts it.
TEST(RunPlan, ListEntriesAreIndexedByTheirPlaceInTheListBlankOnesIncluded) {
  using namespace std::string_literals;
  struct Case {
    const char* name;
    std::string list;
    bool nulSeparated;
    std::size_t entriesPerShare;
    std::map<std::string, std::uint64_t> indexes;
  };
  const std::vector<Case> cases = {
      {"a blank line inside a share", "a\n\nb\nc\nd\n", false, 2, {{"a", 1}, {"b", 3}, {"c", 4}, {"d", 5}}},
      {"blank lines opening a share", "a\nb\n\n\nc\n", false, 2, {{"a", 1}, {"b", 2}, {"c", 5}}},
      {"a blank last line", "a\nb\n\nc\n\n", false, 3, {{"a", 1}, {"b", 2}, {"c", 4}}},
      {"empty NUL-separated entries", "a\0\0b\0\0\0c\0"s, true, 2, {{"a", 1}, {"b", 3}, {"c", 6}}},
  };
  for (const Case& c : cases) {
    // The whole list, run from index 1, is the reference that the shares must reproduce.
    EXPECT_EQ(IndexesOfList(c.list, c.nulSeparated, 1), c.indexes) << c.name;
    std::map<std::string, std::uint64_t> fromShares;
    std::uint64_t firstIndex = 1;
    for (const std::string& share : CutIntoShares(c.list, c.nulSeparated ? '\0' : '\n', c.entriesPerShare)) {
      fromShares.merge(IndexesOfList(share, c.nulSeparated, firstIndex));
      // Each share starts at the previous start plus the entries per share, as `--index-start`
      // would be set per share. For the first case the shares start at 1, 3 and 5, so "b" in the
      // second share gets 3 because the blank line took 2.
      firstIndex += c.entriesPerShare;
    }
    EXPECT_EQ(fromShares, c.indexes) << c.name;
  }
}

TEST(RunPlan, SecondInputOfOneOutputMeetsThePolicyAsInASequentialRun) {
  struct Case {
    OverwritePolicy policy;
    PlannedAction second;
  };
  // a.gif and a.png both map to a.jpg in the output folder, so the second one meets an output that
  // the first will already have written.
  for (const Case& c : {Case{OverwritePolicy::Yes, PlannedAction::Overwrite}, Case{OverwritePolicy::No, PlannedAction::Skip},
                        Case{OverwritePolicy::Ask, PlannedAction::Ask}}) {
    TempDir temp;
    Touch(temp / "in/a.gif");
    Touch(temp / "in/a.png");
    PlanRequest request;
    request.inputs = {(temp / "in").string()};
    request.outputFolder = (temp / "out").string();
    request.policy = c.policy;  // Ask with no question: a dry run

    const RunPlan plan = BuildRunPlan(request);

    EXPECT_EQ(ActionsOf(plan), (std::vector{PlannedAction::Convert, c.second})) << int(c.policy);
    // Both plan entries point at the same output path, so the policy really applied to a collision
    // inside the run.
    EXPECT_EQ(plan.files[0].output, plan.files[1].output);
  }
}

TEST(RunPlan, QuestionsComeInInputOrderAndStandingAnswersHold) {
  struct Case {
    const char* name;
    std::vector<OverwriteChoice> answers;
    std::vector<PlannedAction> actions;
  };
  const auto W = PlannedAction::Overwrite, S = PlannedAction::Skip;
  const std::vector<Case> cases = {
      {"no then yes to all", {OverwriteChoice::No, OverwriteChoice::YesToAll}, {S, W, W, W}},
      {"yes then no to all", {OverwriteChoice::Yes, OverwriteChoice::NoToAll}, {W, S, S, S}},
      {"yes, no, yes, no", {OverwriteChoice::Yes, OverwriteChoice::No, OverwriteChoice::Yes, OverwriteChoice::No}, {W, S, W, S}},
      {"cancel on the second", {OverwriteChoice::Yes, OverwriteChoice::Cancel}, {W}},
  };
  for (const Case& c : cases) {
    TempDir temp;
    PlanRequest request;
    for (const char* name : {"p1", "p2", "p3", "p4"}) {
      Touch(temp / "in" / (std::string(name) + ".png"));
      // Every output already exists, so each of the four inputs needs a decision under
      // OverwritePolicy::Ask.
      Touch(temp / "out" / (std::string(name) + ".jpg"));
      request.inputs.push_back((temp / "in" / (std::string(name) + ".png")).string());
    }
    request.outputFolder = (temp / "out").string();
    request.policy = OverwritePolicy::Ask;
    std::vector<std::string> asked;
    request.ask = [&](const std::string& output, bool) {
      asked.push_back(fs::path(output).filename());
      // at() throws if the plan asks more questions than the case gives answers, so extra
      // questions fail the test.
      return c.answers.at(asked.size() - 1);
    };

    const RunPlan plan = BuildRunPlan(request);

    // YesToAll or NoToAll applies to the remaining files without further questions; after Cancel
    // the plan keeps only the files decided before it, which gives {W} for the fourth case.
    EXPECT_EQ(ActionsOf(plan), c.actions) << c.name;
    EXPECT_EQ(asked.size(), c.answers.size()) << c.name;
    for (std::size_t i = 0; i < asked.size(); ++i) EXPECT_EQ(asked[i], "p" + std::to_string(i + 1) + ".jpg") << c.name;
    EXPECT_EQ(plan.cancelled, c.answers.back() == OverwriteChoice::Cancel) << c.name;
    // filesFound counts all four inputs even when Cancel cut the plan short.
    EXPECT_EQ(plan.filesFound, 4u) << c.name;
  }
}

TEST(RunPlan, QuestionTellsWhenAnEarlierFileOfTheRunWritesTheOutput) {
  TempDir temp;
  Touch(temp / "in/a.gif");
  Touch(temp / "in/a.png");
  Touch(temp / "in/b.png");
  Touch(temp / "out/b.jpg");
  PlanRequest request;
  request.inputs = {(temp / "in").string()};
  request.outputFolder = (temp / "out").string();
  request.policy = OverwritePolicy::Ask;
  std::vector<std::pair<std::string, bool>> asked;
  // The second argument tells whether the output on disk would come from an earlier file of this
  // same run rather than from before the run.
  request.ask = [&](const std::string& output, bool writtenByThisRun) {
    asked.emplace_back(fs::path(output).filename(), writtenByThisRun);
    return OverwriteChoice::No;
  };

  const RunPlan plan = BuildRunPlan(request);

  // Inputs are planned as a.gif, a.png, b.png. a.png is asked about a.jpg with true, because a.gif
  // writes it. b.png is asked about b.jpg with false, because that file existed before the run.
  // a.gif is never asked, since nothing is in its way.
  EXPECT_EQ(asked, (std::vector<std::pair<std::string, bool>>{{"a.jpg", true}, {"b.jpg", false}}));
  EXPECT_EQ(ActionsOf(plan), (std::vector{PlannedAction::Convert, PlannedAction::Skip, PlannedAction::Skip}));
}

}  // namespace
}  // namespace kolvane
