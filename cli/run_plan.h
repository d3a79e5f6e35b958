#pragma once
// The plan of a command-line run: every input file with its output path, its running index and
// what will happen to it, all fixed before the first file is converted.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/options.h"
#include "engine/run/output_fate.h"
#include "engine/run/overwrite_answers.h"
#include "settings/conversion_settings.h"
#include "settings/jpeg_parameters.h"

namespace kolvane {

enum class PlannedAction {
  Convert,    // the output does not exist
  Overwrite,  // the output exists (or an earlier file of the run writes it) and is replaced
  Skip,       // the output exists and is kept
  Ask,        // the output exists and the question was not asked (a dry run)
  Missing,    // the input does not exist: nothing to read
  SkipInput,  // the output is an input that the run reads later: writing it would destroy that input
};

struct PlannedFile {
  std::string input;
  std::string output;
  std::uint64_t index = 0;  // counts every file of the run (and blank list entry), from the request's firstIndex
  PlannedAction action = PlannedAction::Convert;
  // What the plan knew of the output, and the overwrite answer in force for it (the policy, a
  // standing answer or the user's): the run decides the file again from them when it reaches it.
  OutputFacts outputFacts;
  std::optional<OverwriteAnswer> answer;

  // The output is in the way only if an earlier file of the run writes it (it does not exist
  // before the run). Should none of them write it, the file finds its output free and is
  // converted, whatever `action` says: a file that turns out unreadable or fails writes nothing.
  bool OutputFromThisRun() const { return outputFacts.writtenEarlier && !outputFacts.onDisk; }
};

struct RunPlan {
  std::vector<PlannedFile> files;  // in input order
  bool cancelled = false;          // Cancel was answered: `files` ends before the file asked about
  std::size_t filesFound = 0;      // every file the inputs gave, planned or not
};

// Asks whether to replace an existing output. `writtenByThisRun`: an earlier file of the run
// writes that output, whether or not it exists now.
using OverwriteQuestion = std::function<OverwriteChoice(const std::string& output, bool writtenByThisRun)>;

struct PlanRequest {
  std::vector<std::string> inputs;  // files (any name) and folders, in the order given
  // After `inputs`: the entries of a list of inputs (--files-from). An empty entry (a blank line)
  // gives no file but takes up an index, so that a share of the list cut by lines (split -l) gets
  // the indexes one run over the whole list gives its files.
  std::vector<std::string> listed;
  bool recursive = false;           // folder inputs take their sub-folders' images too
  std::uint64_t firstIndex = 1;     // the running index of the first file
  std::string outputFolder;
  FileNamesGroup names;
  int outputFormat = FormatJpeg;  // an OutputFormatIndex: gives the outputs' extension
  OverwritePolicy policy = OverwritePolicy::No;
  OverwriteQuestion ask;  // for OverwritePolicy::Ask; when empty, such files are planned as Ask
};

// The files of the inputs in order: a folder gives its supported images in name order (depth
// first with `recursive`); a file is taken whatever its name; a path that names nothing is kept,
// to be reported.
std::vector<std::string> ExpandInputs(const std::vector<std::string>& inputs, bool recursive);

// Settles every file in input order exactly as converting them one after the other would: a file
// whose output an earlier file writes meets the overwrite question (or the standing answer) too,
// settled for the case that the earlier file does write it (see OutputFromThisRun). A file whose
// output is an input read later in the run is skipped without a question. Questions are asked
// in input order; Cancel ends the plan at that file.
RunPlan BuildRunPlan(const PlanRequest& request);

// True for the actions that read the input and write the output.
bool WritesOutput(PlannedAction action);

// True for the files a run takes up: those that write, and those whose skip holds only if an
// earlier file has written their output by the time they are reached.
bool MayWriteOutput(const PlannedFile& file);

// What is done with `file` when the run reaches it; `outputWritten`: an earlier file of the run
// has written its output by then.
OutputFate FateWhenReached(const PlannedFile& file, bool outputWritten);

}  // namespace kolvane
