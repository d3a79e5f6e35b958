#include "cli/convert_command.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>

#include "cli/input_list.h"
#include "cli/options.h"
#include "cli/overwrite_prompt.h"
#include "cli/plan_runner.h"
#include "cli/progress_reporter.h"
#include "cli/run_plan.h"
#include "cli/run_report.h"
#include "cli/run_settings.h"
#include "cli/stop_request.h"
#include "cli/terminal_text.h"
#include "engine/decode/image_library.h"
#include "engine/run/output_naming.h"
#include "engine/run/pending_inputs.h"
#include "platform/file_system.h"
#include "platform/processor_count.h"

namespace kolvane {

namespace {

constexpr const char* kProgram = "kolvane-convert: ";

int UsageError(const std::string& message) {
  std::cerr << kProgram << EscapeForTerminal(message) << "\nTry 'kolvane-convert --help'.\n";
  return kExitUsageError;
}

int SettingsError(const std::string& message) {
  std::cerr << kProgram << EscapeForTerminal(message) << '\n';
  return kExitUsageError;
}

// "out/" and "out" name one folder; the trailing separator would double in every output path.
std::string WithoutTrailingSeparators(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// The first input of the command line, else of the list; empty when there is none.
std::string FirstInput(const CommandLineOptions& options, const std::vector<std::string>& listed) {
  if (!options.inputs.empty()) return options.inputs.front();
  for (const std::string& entry : listed)
    if (!entry.empty()) return entry;
  return {};
}

// -o, else the settings' Folder, else the first input when it is a folder, else its folder.
std::string ChooseOutputFolder(const CommandLineOptions& options, const std::vector<std::string>& listed,
                               const ConversionSettings& settings) {
  if (options.outputFolder) return WithoutTrailingSeparators(*options.outputFolder);
  if (!settings.FileNames.Folder.empty()) return WithoutTrailingSeparators(settings.FileNames.Folder);
  const std::string first = FirstInput(options, listed);
  if (first.empty()) return ".";  // an empty list: nothing is written
  if (PathExists(first) == PathIsFolder) return WithoutTrailingSeparators(first);
  const std::string parent = std::filesystem::path(first).parent_path().string();
  return parent.empty() ? "." : parent;
}

OverwritePolicy ChoosePolicy(const CommandLineOptions& options) {
  if (options.overwrite) return *options.overwrite;
  return ::isatty(STDIN_FILENO) ? OverwritePolicy::Ask : OverwritePolicy::No;
}

unsigned ChooseJobs(const CommandLineOptions& options) {
  if (options.jobs > 0) return options.jobs;
  return UsableProcessorCount();
}

std::string ActionText(const PlannedFile& file) {
  switch (file.action) {
    case PlannedAction::Convert: return "convert";
    case PlannedAction::Overwrite: return "overwrite";
    case PlannedAction::Skip:
      if (file.OutputFromThisRun()) return "skip if an earlier file writes it, else convert";
      return file.answer == OverwriteAnswer::WriteIfNewer ? "skip (up to date)" : "skip (exists)";
    case PlannedAction::Ask: return file.OutputFromThisRun() ? "ask if an earlier file writes it, else convert" : "ask (exists)";
    case PlannedAction::Missing: return "unreadable (no such file)";
    case PlannedAction::SkipInput: return "skip (" + std::string(kIsAnInputOfThisRun) + ")";
  }
  return "";
}

bool PlanWritesAnything(const RunPlan& plan) {
  for (const PlannedFile& file : plan.files)
    if (MayWriteOutput(file)) return true;
  return false;
}

bool PlanHasMissingInputs(const RunPlan& plan) {
  for (const PlannedFile& file : plan.files)
    if (file.action == PlannedAction::Missing) return true;
  return false;
}

class ConvertCommand {
 public:
  explicit ConvertCommand(CommandLineOptions options) : options_(std::move(options)) {}

  int Run() {
    std::string error;
    if (options_.filesFrom) {
      std::optional<std::vector<std::string>> listed =
          ReadInputList(*options_.filesFrom, options_.nulSeparated, std::cin, error);
      if (!listed) return SettingsError(error);
      listed_ = std::move(*listed);
    }
    std::optional<RunSettings> settings =
        ResolveRunSettings(options_.settingsFile, options_.reset, options_.overrides, error);
    if (!settings) return SettingsError(error);
    settings_ = std::move(*settings);
    if (options_.report && !OpenReport(*options_.report)) return SettingsError("cannot write the report " + *options_.report);
    if (const std::string naming = CheckNamingSettings(settings_.conversion.FileNames); !naming.empty())
      return SettingsError(naming);
    outputFolder_ = ChooseOutputFolder(options_, listed_, settings_.conversion);

    const RunPlan plan = Plan();
    if (options_.dryRun) return PrintDryRun(plan);
    return Execute(plan);
  }

 private:
  RunPlan Plan() {
    PlanRequest request;
    request.inputs = options_.inputs;
    request.listed = listed_;
    request.recursive = options_.recursive;
    request.firstIndex = options_.indexStart;
    request.outputFolder = outputFolder_;
    request.names = settings_.conversion.FileNames;
    request.outputFormat = settings_.jpeg.OutputFormat;
    request.policy = ChoosePolicy(options_);
    if (request.policy == OverwritePolicy::Ask && !options_.dryRun)
      request.ask = [this](const std::string& output, bool writtenByThisRun) {
        return prompt_.Ask(output, writtenByThisRun);
      };
    return BuildRunPlan(request);
  }

  int PrintDryRun(const RunPlan& plan) {
    if (PlanWritesAnything(plan) && !FolderExists(outputFolder_))
      std::cout << "output folder " << EscapeForTerminal(outputFolder_) << " would be created\n";
    for (const PlannedFile& file : plan.files)
      std::cout << EscapeForTerminal(file.input) << " -> " << EscapeForTerminal(file.output) << ": "
                << ActionText(file) << '\n';
    return PlanHasMissingInputs(plan) ? kExitFilesNotConverted : kExitSuccess;
  }

  int Execute(const RunPlan& plan) {
    // The report on standard output leaves it to the report alone: the summary goes with the messages.
    std::ostream& summary = options_.report == "-" ? std::cerr : std::cout;
    ProgressReporter reporter(std::cerr, summary, plan.files.size(), ::isatty(STDERR_FILENO) != 0, options_.quiet);
    reporter.SetVerbose(options_.verbose);
    reporter.SetReport(report_.get());
    const bool folderReady = !PlanWritesAnything(plan) || PrepareOutputFolder(reporter);
    // The files the runner does not take up are settled now.
    for (const PlannedFile& file : plan.files) {
      if (MayWriteOutput(file)) continue;
      if (file.action == PlannedAction::Skip) reporter.Skipped(file);
      if (file.action == PlannedAction::SkipInput)
        reporter.Skipped(file, file.output + " " + std::string(kIsAnInputOfThisRun));
      if (file.action == PlannedAction::Missing) reporter.Unreadable(file, "no such file or folder");
    }
    if (!folderReady)
      return Finish(reporter, NotTakenUp(plan, reporter, "cannot create output folder"), kExitRunFailed);
    StopRequest::InstallHandlers();
    PlanRunner runner(settings_.conversion, settings_.jpeg, ChooseJobs(options_), StopRequest::Requested);
    const RunnerResult ran = runner.Run(plan.files, reporter);
    if (StopRequest::Requested()) {
      reporter.PrintSummary(ran.notTakenUp, "stopped");
      return Finish(reporter, ran.notTakenUp, kExitSignalBase + StopRequest::Signal());
    }
    if (!ran.stoppedBecause.empty())
      reporter.PrintSummary(ran.notTakenUp, "stopped: " + ran.stoppedBecause);
    else
      reporter.PrintSummary(plan.filesFound - plan.files.size(), "cancelled");
    const RunCounts counts = reporter.Counts();
    // Outputs that may not be on the disk may be lost, and a full disk left files unconverted: the
    // run failed, not its files. A cancelled run left files unconverted that the user asked for, a
    // damaged file gave a picture that may be incomplete, and a file whose output an earlier file
    // took was not converted: a script must not take any of them for a finished run. A file over
    // the size limit is whole and as small as the encoder makes it: reported, but the run is complete.
    if (!ran.stoppedBecause.empty() || counts.notOnDisk) return Finish(reporter, ran.notTakenUp, kExitRunFailed);
    const bool complete = !plan.cancelled && counts.collided + counts.unreadable + counts.failed + counts.damaged == 0;
    return Finish(reporter, plan.filesFound - plan.files.size(), complete ? kExitSuccess : kExitFilesNotConverted);
  }

  // The files that may write, settled as not converted when the run cannot take any of them up.
  static std::size_t NotTakenUp(const RunPlan& plan, ProgressReporter& reporter, const std::string& reason) {
    std::vector<const PlannedFile*> files;
    for (const PlannedFile& file : plan.files)
      if (MayWriteOutput(file)) files.push_back(&file);
    reporter.NotTakenUp(files, reason, false);
    return files.size();
  }

  int Finish(const ProgressReporter& reporter, std::size_t notTakenUp, int exitStatus) {
    if (report_) report_->Summary(reporter.Counts(), notTakenUp, exitStatus);
    return exitStatus;
  }

  bool OpenReport(const std::string& path) {
    std::ostream* out = &std::cout;
    if (path != "-") {
      reportFile_.open(path, std::ios::binary | std::ios::trunc);
      if (!reportFile_) return false;
      out = &reportFile_;
    }
    report_ = std::make_unique<RunReport>(*out);
    return true;
  }

  bool PrepareOutputFolder(ProgressReporter& reporter) {
    if (FolderExists(outputFolder_)) return true;
    if (PathExists(outputFolder_) == PathMissing && CreateFolderPath(outputFolder_)) {
      reporter.Note("created output folder " + outputFolder_);
      return true;
    }
    std::cerr << kProgram << "cannot create output folder " << EscapeForTerminal(outputFolder_) << '\n';
    return false;
  }

  CommandLineOptions options_;
  std::vector<std::string> listed_;  // the entries of --files-from
  RunSettings settings_;
  std::string outputFolder_;
  OverwritePrompt prompt_{std::cin, std::cerr};
  std::ofstream reportFile_;
  std::unique_ptr<RunReport> report_;  // --report
};

}  // namespace

int RunConvertCommand(int argc, const char* const* argv) {
  // First: the command line's colour names are the library's.
  InitializeImageLibrary(argc > 0 ? argv[0] : nullptr);
  const ParsedCommandLine parsed = ParseCommandLine(argc, argv);
  if (!parsed.error.empty()) return UsageError(parsed.error);
  if (parsed.options.help) {
    std::cout << HelpText();
    return kExitSuccess;
  }
  if (parsed.options.version) {
    std::cout << VersionText();
    return kExitSuccess;
  }
  return ConvertCommand(parsed.options).Run();
}

}  // namespace kolvane
