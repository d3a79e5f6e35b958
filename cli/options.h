#pragma once
// The command line of kolvane-convert, parsed into a plain value.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kolvane {

// Newer: replace an existing output only when its input was modified after it (make's rule).
enum class OverwritePolicy { Ask, Yes, No, Newer };

// One "--set Section.Key=Value" (or one setting of a short form such as --size), split but not
// yet checked against the settings fields.
struct SettingOverride {
  std::string section;
  std::string key;
  std::string value;
  std::string origin = "--set";  // the option that gave it, for messages
};

struct CommandLineOptions {
  std::vector<std::string> inputs;
  std::optional<std::string> filesFrom;  // a list of further inputs; "-" is standard input
  bool nulSeparated = false;              // the list's entries end in NUL, not in a newline
  std::optional<std::string> settingsFile;
  bool reset = false;  // start from the reset values, not from the default settings file
  // --set and the short forms (--size and the others, expanded), in the order given.
  std::vector<SettingOverride> overrides;
  std::optional<std::string> outputFolder;
  std::optional<OverwritePolicy> overwrite;  // unset: ask when standard input is a terminal, else no
  std::optional<std::string> report;        // the run report's file; "-" is standard output
  unsigned jobs = 0;                         // 0: one per processor
  std::uint64_t indexStart = 1;              // the running index of the first file
  bool recursive = false;
  bool dryRun = false;
  bool quiet = false;
  bool verbose = false;
  bool help = false;
  bool version = false;
};

struct ParsedCommandLine {
  CommandLineOptions options;
  std::string error;  // a usage error; empty when the command line is fine
};

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv);

std::string HelpText();
std::string VersionText();

}  // namespace kolvane
