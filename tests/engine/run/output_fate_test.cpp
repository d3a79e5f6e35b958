/*
 * Checks DecideOutputFate against a table that pairs the facts known about an output path with the
 * user's optional standing answer. Each helper sets only the flags it names and leaves the rest
 * false. The table fixes a precedence: a pending input wins over a refused link, and both win over
 * any answer. A free output is written whatever the answer. Otherwise the answer decides, and no
 * answer means Ask.
 */
#include "engine/run/output_fate.h"

#include <gtest/gtest.h>

namespace kolvane {
namespace {

// Empty facts mean nothing is on the disk and no earlier file writes here, so every answer,
// WriteIfNewer included, ends in Write.
OutputFacts Free() { return {}; }
OutputFacts OnDisk() { return {.onDisk = true}; }
OutputFacts WrittenEarlier() { return {.writtenEarlier = true}; }
OutputFacts OnDiskAndWrittenEarlier() { return {.onDisk = true, .writtenEarlier = true}; }
OutputFacts PendingInput() { return {.onDisk = true, .pendingInput = true}; }
OutputFacts RefusedLink() { return {.onDisk = true, .refusedLink = true}; }
OutputFacts OnDiskOlderThanInput() { return {.onDisk = true, .inputNewer = true}; }
// Here inputNewer is set alongside writtenEarlier, yet WriteIfNewer still keeps the output, since
// the earlier file's write counts as newer than any input.
OutputFacts WrittenEarlierAfterAnOlderOne() { return {.onDisk = true, .writtenEarlier = true, .inputNewer = true}; }
OutputFacts PendingInputOlderThanInput() { return {.onDisk = true, .pendingInput = true, .inputNewer = true}; }
// Both skip flags are set at once to show that SkipInputOfRun takes precedence over
// SkipPlantedLink.
OutputFacts PendingInputBehindARefusedLink() { return {.onDisk = true, .pendingInput = true, .refusedLink = true}; }

// Every rule of the table, for both front ends: the window gives the facts on the disk when it
// reaches a file, the command line those of its plan.
TEST(OutputFate, EachStateOfTheOutputWithEachAnswer) {
  // An empty optional stands for a user not yet asked; for an output that exists or is written
  // earlier it yields Ask, not a default answer.
  constexpr std::optional<OverwriteAnswer> kNone;
  constexpr auto kWrite = OverwriteAnswer::Write, kSkip = OverwriteAnswer::Skip, kStop = OverwriteAnswer::StopRun,
                 kNewer = OverwriteAnswer::WriteIfNewer;
  struct Case {
    const char* name;
    OutputFacts facts;
    std::optional<OverwriteAnswer> answer;
    OutputFate fate;
  };
  const Case cases[] = {
      {"a free output is written without a question", Free(), kNone, OutputFate::Write},
      {"no answer keeps an output that is not there", Free(), kSkip, OutputFate::Write},
      {"no answer stops at an output that is not there", Free(), kStop, OutputFate::Write},
      {"an existing output with no answer asks", OnDisk(), kNone, OutputFate::Ask},
      {"an existing output answered yes is replaced", OnDisk(), kWrite, OutputFate::Write},
      {"an existing output answered no is kept", OnDisk(), kSkip, OutputFate::Keep},
      {"an existing output answered cancel stops the run", OnDisk(), kStop, OutputFate::Stop},
      {"an output an earlier file writes asks too", WrittenEarlier(), kNone, OutputFate::Ask},
      {"an output an earlier file writes, answered yes", WrittenEarlier(), kWrite, OutputFate::Write},
      {"an output an earlier file writes, answered no", WrittenEarlier(), kSkip, OutputFate::Keep},
      {"an output an earlier file writes, answered cancel", WrittenEarlier(), kStop, OutputFate::Stop},
      {"an existing output an earlier file also writes", OnDiskAndWrittenEarlier(), kSkip, OutputFate::Keep},
      {"an input still to be read is skipped without a question", PendingInput(), kNone, OutputFate::SkipInputOfRun},
      {"an input still to be read is skipped even answered yes", PendingInput(), kWrite, OutputFate::SkipInputOfRun},
      {"an input still to be read is skipped before a cancel", PendingInput(), kStop, OutputFate::SkipInputOfRun},
      {"a planted link is skipped without a question", RefusedLink(), kNone, OutputFate::SkipPlantedLink},
      {"a planted link is skipped even answered yes", RefusedLink(), kWrite, OutputFate::SkipPlantedLink},
      {"a pending input behind a planted link", PendingInputBehindARefusedLink(), kWrite, OutputFate::SkipInputOfRun},
      {"newer: a free output is written", Free(), kNewer, OutputFate::Write},
      {"newer: an output as new as its input is kept", OnDisk(), kNewer, OutputFate::Keep},
      {"newer: an output older than its input is replaced", OnDiskOlderThanInput(), kNewer, OutputFate::Write},
      {"newer: an output an earlier file writes is newer than any input", WrittenEarlier(), kNewer, OutputFate::Keep},
      {"newer: an old output an earlier file replaces", WrittenEarlierAfterAnOlderOne(), kNewer, OutputFate::Keep},
      {"newer: a stale output that is an input still to be read", PendingInputOlderThanInput(), kNewer,
       OutputFate::SkipInputOfRun},
  };
  // Streaming the case name into the failure message identifies the failing row without a loop
  // index.
  for (const Case& c : cases) EXPECT_EQ(DecideOutputFate(c.facts, c.answer), c.fate) << c.name;
}

}  // namespace
}  // namespace kolvane
