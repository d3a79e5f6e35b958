/*
 * Decides an output's fate from plain facts and an optional answer, asks the user at most once per
 * settling, and reads those facts from the disk.
 */
#include "engine/run/output_fate.h"

#include "engine/run/pending_inputs.h"
#include "platform/file_system.h"

namespace kolvane {

OutputFate DecideOutputFate(const OutputFacts& facts, std::optional<OverwriteAnswer> answer) {
  // These skips come first, so no answer, not even Write, can replace a pending input or follow a
  // planted link.
  if (facts.pendingInput) return OutputFate::SkipInputOfRun;
  if (facts.refusedLink) return OutputFate::SkipPlantedLink;
  if (!facts.onDisk && !facts.writtenEarlier) return OutputFate::Write;
  if (!answer) return OutputFate::Ask;
  switch (*answer) {
    case OverwriteAnswer::Write: return OutputFate::Write;
    case OverwriteAnswer::Skip: return OutputFate::Keep;
    case OverwriteAnswer::WriteIfNewer:
      // Under WriteIfNewer an output written earlier in this run is always kept; only an older
      // file on disk is replaced.
      return facts.writtenEarlier || !facts.inputNewer ? OutputFate::Keep : OutputFate::Write;
    case OverwriteAnswer::StopRun: break;
  }
  return OutputFate::Stop;
}

SettledOutput SettleOutputFate(const OutputFacts& facts, OverwriteAnswers& answers,
                               const std::function<OverwriteChoice()>& ask) {
  SettledOutput settled{OutputFate::Write, answers.Standing()};
  settled.fate = DecideOutputFate(facts, settled.answer);
  if (settled.fate == OutputFate::Ask && ask) {
    // The fate is decided again with the answer that Record returns for the user's choice.
    settled.answer = answers.Record(ask());
    settled.fate = DecideOutputFate(facts, settled.answer);
  }
  return settled;
}

OutputFacts OutputOnDisk(const std::string& output, PendingInputs& pending, std::size_t position) {
  OutputFacts facts;
  facts.onDisk = PathExists(output) != PathMissing;
  facts.pendingInput = facts.onDisk && pending.PendingAfter(output, position);
  return facts;
}

OutputFacts OutputOnDisk(const std::string& input, const std::string& output, PendingInputs& pending,
                         std::size_t position) {
  OutputFacts facts = OutputOnDisk(output, pending, position);
  // ModifiedAfter is asked only when something is there.
  facts.inputNewer = facts.onDisk && ModifiedAfter(input, output);
  return facts;
}

}  // namespace kolvane
