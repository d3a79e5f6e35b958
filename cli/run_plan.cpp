#include "cli/run_plan.h"

#include <unordered_set>

#include "engine/decode/supported_images.h"
#include "engine/run/output_naming.h"
#include "engine/run/pending_inputs.h"
#include "platform/file_system.h"

namespace kolvane {

namespace {

// --overwrite yes and no answer every question before it is asked, as Yes to All and No to All do.
OverwriteAnswers AnswersOfPolicy(OverwritePolicy policy) {
  OverwriteAnswers answers;
  if (policy == OverwritePolicy::Yes) answers.Record(OverwriteChoice::YesToAll);
  if (policy == OverwritePolicy::No) answers.Record(OverwriteChoice::NoToAll);
  return answers;
}

// The fate of a file's output under the request's policy: --overwrite newer answers every file by
// its own modification time, the others as the run's answers stand or the question is answered.
SettledOutput SettleForPolicy(const PlanRequest& request, const OutputFacts& facts, OverwriteAnswers& answers,
                              const std::function<OverwriteChoice()>& ask) {
  if (request.policy != OverwritePolicy::Newer) return SettleOutputFate(facts, answers, ask);
  constexpr OverwriteAnswer kReplaceStale = OverwriteAnswer::WriteIfNewer;
  return {DecideOutputFate(facts, kReplaceStale), kReplaceStale};
}

// How the plan shows a fate (Stop ends the plan before any file takes it).
PlannedAction ActionOf(OutputFate fate, const OutputFacts& facts) {
  switch (fate) {
    case OutputFate::Write:
      return facts.onDisk || facts.writtenEarlier ? PlannedAction::Overwrite : PlannedAction::Convert;
    case OutputFate::Ask: return PlannedAction::Ask;
    case OutputFate::SkipInputOfRun: return PlannedAction::SkipInput;
    case OutputFate::Keep:
    case OutputFate::SkipPlantedLink:  // links are left to the write, which refuses them
    case OutputFate::Stop: break;
  }
  return PlannedAction::Skip;
}

struct NumberedFile {
  std::string path;
  std::uint64_t index = 0;
  std::string root;  // the folder input it was listed from; empty for a file given on its own
};

// The files of the request in run order, each with its running index.
std::vector<NumberedFile> NumberFiles(const PlanRequest& request) {
  std::vector<NumberedFile> numbered;
  std::uint64_t index = request.firstIndex;
  auto take = [&](const std::string& input) {
    const std::string root = PathExists(input) == PathIsFolder ? input : std::string();
    std::vector<std::string> files = ExpandInputs({input}, request.recursive);
    if (!root.empty()) LeaveOutOutputFolder(files, root, request.outputFolder, request.names);
    for (std::string& file : files) numbered.push_back({std::move(file), index++, root});
  };
  for (const std::string& input : request.inputs) take(input);
  for (const std::string& entry : request.listed) {
    if (entry.empty()) {
      ++index;
    } else {
      take(entry);
    }
  }
  return numbered;
}

}  // namespace

bool WritesOutput(PlannedAction action) {
  return action == PlannedAction::Convert || action == PlannedAction::Overwrite;
}

bool MayWriteOutput(const PlannedFile& file) {
  return WritesOutput(file.action) || (file.OutputFromThisRun() && file.action == PlannedAction::Skip);
}

OutputFate FateWhenReached(const PlannedFile& file, bool outputWritten) {
  OutputFacts reached = file.outputFacts;
  reached.writtenEarlier = outputWritten;
  return DecideOutputFate(reached, file.answer);
}

std::vector<std::string> ExpandInputs(const std::vector<std::string>& inputs, bool recursive) {
  std::vector<std::string> files;
  for (const std::string& input : inputs) {
    if (PathExists(input) == PathIsFolder) EnumerateImages(input, recursive, files);
    else files.push_back(input);
  }
  return files;
}

RunPlan BuildRunPlan(const PlanRequest& request) {
  RunPlan plan;
  const std::vector<NumberedFile> files = NumberFiles(request);
  plan.filesFound = files.size();
  OverwriteAnswers answers = AnswersOfPolicy(request.policy);
  PendingInputs pending(files.size(), [&files](std::size_t i) { return files[i].path; });
  std::unordered_set<std::string> writtenOutputs;
  for (std::size_t position = 0; position < files.size(); ++position) {
    PlannedFile file;
    file.input = files[position].path;
    file.index = files[position].index;
    file.output = BuildOutputPath(OutputFolderOf(request.outputFolder, files[position].root, file.input, request.names),
                                  BuildOutputName(file.input, file.index, request.names), request.outputFormat);
    if (PathExists(file.input) == PathMissing) {
      file.action = PlannedAction::Missing;
    } else {
      file.outputFacts = request.policy == OverwritePolicy::Newer
                             ? OutputOnDisk(file.input, file.output, pending, position)
                             : OutputOnDisk(file.output, pending, position);
      file.outputFacts.writtenEarlier = writtenOutputs.contains(file.output);
      std::function<OverwriteChoice()> ask;
      if (request.ask) ask = [&] { return request.ask(file.output, file.outputFacts.writtenEarlier); };
      const SettledOutput settled = SettleForPolicy(request, file.outputFacts, answers, ask);
      if (settled.fate == OutputFate::Stop) {
        plan.cancelled = true;
        break;
      }
      file.action = ActionOf(settled.fate, file.outputFacts);
      file.answer = settled.answer;
      if (WritesOutput(file.action)) writtenOutputs.insert(file.output);
    }
    plan.files.push_back(std::move(file));
  }
  return plan;
}

}  // namespace kolvane
