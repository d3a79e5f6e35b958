#include "cli/run_plan.h"

#include <optional>
#include <unordered_set>

#include "engine/output_naming.h"
#include "engine/pending_inputs.h"
#include "engine/supported_images.h"
#include "platform/file_system.h"

namespace kolvane {

namespace {

// What happens to a file whose output already exists, or is written earlier in the run.
class ExistingOutputPolicy {
 public:
  explicit ExistingOutputPolicy(const PlanRequest& request) : request_(request) {}

  // nullopt: Cancel, the plan ends here.
  std::optional<PlannedAction> Decide(const std::string& output, bool writtenByThisRun) {
    switch (request_.policy) {
      case OverwritePolicy::Yes: return PlannedAction::Overwrite;
      case OverwritePolicy::No: return PlannedAction::Skip;
      case OverwritePolicy::Ask: break;
    }
    if (!request_.ask) return PlannedAction::Ask;
    OverwriteAnswer answer;
    if (!answers_.Standing(answer)) answer = answers_.Record(request_.ask(output, writtenByThisRun));
    switch (answer) {
      case OverwriteAnswer::Write: return PlannedAction::Overwrite;
      case OverwriteAnswer::Skip: return PlannedAction::Skip;
      case OverwriteAnswer::StopRun: break;
    }
    return std::nullopt;
  }

 private:
  const PlanRequest& request_;
  OverwriteAnswers answers_;  // a fresh run starts with no standing answer
};

struct NumberedFile {
  std::string path;
  std::uint64_t index = 0;
};

// The files of the request in run order, each with its running index.
std::vector<NumberedFile> NumberFiles(const PlanRequest& request) {
  std::vector<NumberedFile> numbered;
  std::uint64_t index = request.firstIndex;
  auto take = [&](const std::string& input) {
    for (std::string& file : ExpandInputs({input}, request.recursive)) numbered.push_back({std::move(file), index++});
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
  return WritesOutput(file.action) || (file.outputFromThisRun && file.action == PlannedAction::Skip);
}

PlannedAction ActionWhenReached(const PlannedFile& file, bool outputWritten) {
  if (file.outputFromThisRun && !outputWritten) return PlannedAction::Convert;
  return file.action;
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
  ExistingOutputPolicy existing(request);
  PendingInputs pending(files.size(), [&files](std::size_t i) { return files[i].path; });
  std::unordered_set<std::string> writtenOutputs;
  for (std::size_t position = 0; position < files.size(); ++position) {
    PlannedFile file;
    file.input = files[position].path;
    file.index = files[position].index;
    file.output = BuildOutputPath(request.outputFolder, BuildOutputName(file.input, file.index, request.names));
    const bool outputExists = PathExists(file.output) != PathMissing;
    if (PathExists(file.input) == PathMissing) {
      file.action = PlannedAction::Missing;
    } else if (outputExists && pending.PendingAfter(file.output, position)) {
      file.action = PlannedAction::SkipInput;
    } else {
      const bool writtenByThisRun = writtenOutputs.contains(file.output);
      if (writtenByThisRun || outputExists) {
        const std::optional<PlannedAction> action = existing.Decide(file.output, writtenByThisRun);
        if (!action) {
          plan.cancelled = true;
          break;
        }
        file.action = *action;
        file.outputFromThisRun = !outputExists;
      }
      if (WritesOutput(file.action)) writtenOutputs.insert(file.output);
    }
    plan.files.push_back(std::move(file));
  }
  return plan;
}

}  // namespace kolvane
