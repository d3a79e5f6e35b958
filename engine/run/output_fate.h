#pragma once
// What becomes of a file's output when something may be in its way: the one rule that the window
// (when the run reaches the file) and the command line (when it plans the run, and again when the
// run reaches a file whose output an earlier file was to write) both follow. A wrong answer here
// loses a user's file, so every case is decided by DecideOutputFate alone, from plain facts.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/run/overwrite_answers.h"

namespace kolvane {

class PendingInputs;

// Why a file was not converted when an earlier file of the run wrote its output (two inputs of a
// flattened tree, x/p.png and y/p.png, both name p.jpg) and the answer kept that output. Worded to
// follow the output's name.
inline constexpr std::string_view kSameOutputAsAnEarlierFile = "is also the output of an earlier file of this run";

// What a front end knows of an output path when it decides its file.
struct OutputFacts {
  bool onDisk = false;          // a file or folder is there now
  bool writtenEarlier = false;  // an earlier file of the run writes it (as planned, or as done)
  bool pendingInput = false;    // it is a file the run has still to read, after this one
  bool refusedLink = false;     // it is a symbolic link that a write would not follow
  bool inputNewer = false;      // the input was modified after the file there now
};

enum class OutputFate {
  Write,            // nothing is in the way, or the answer is to replace it
  Keep,             // the answer keeps what is there: the file is skipped
  SkipInputOfRun,   // replacing it would destroy a picture before it is converted
  SkipPlantedLink,  // writing would follow a link another user planted
  Ask,              // it is in the way and no answer settles it yet
  Stop,             // Cancel: the run ends at this file
};

// `answer`: the answer that holds without asking (a standing answer, the command line's policy, or
// the user's answer to this file's question); nullopt when there is none yet. The skips come before
// any answer: no answer may destroy an input still to be read or follow a planted link.
OutputFate DecideOutputFate(const OutputFacts& facts, std::optional<OverwriteAnswer> answer);

struct SettledOutput {
  OutputFate fate = OutputFate::Write;
  std::optional<OverwriteAnswer> answer;  // the standing answer, or the user's when asked
};

// DecideOutputFate with the run's standing answers; when the fate hangs on the question and `ask`
// is given, asks it, records the choice and decides with it. Without `ask` the fate stays Ask.
SettledOutput SettleOutputFate(const OutputFacts& facts, OverwriteAnswers& answers,
                               const std::function<OverwriteChoice()>& ask);

// What the disk says of `output`, the output of the file at `position` of a run: whether something
// is there and whether it is an input the run reads later. Links are not looked at.
OutputFacts OutputOnDisk(const std::string& output, PendingInputs& pending, std::size_t position);

// The same, with `inputNewer` told (for OverwriteAnswer::WriteIfNewer).
OutputFacts OutputOnDisk(const std::string& input, const std::string& output, PendingInputs& pending,
                         std::size_t position);

}  // namespace kolvane
