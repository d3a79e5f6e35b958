#pragma once
// The command line of kolvane-convert, parsed into a plain value.

#include <optional>
#include <string>
#include <vector>

namespace kolvane {

enum class OverwritePolicy { Ask, Yes, No };

// One "--set Section.Key=Value", split but not yet checked against the settings fields.
struct SettingOverride {
  std::string section;
  std::string key;
  std::string value;
};

struct CommandLineOptions {
  std::vector<std::string> inputs;
  std::optional<std::string> settingsFile;
  std::vector<SettingOverride> overrides;
  std::optional<std::string> outputFolder;
  std::optional<OverwritePolicy> overwrite;  // unset: ask when standard input is a terminal, else no
  unsigned jobs = 0;                         // 0: one per processor
  bool recursive = false;
  bool dryRun = false;
  bool quiet = false;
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
