#include "cli/options.h"

#include <array>
#include <charconv>
#include <string_view>

#ifndef KOLVANE_VERSION
#define KOLVANE_VERSION "0.1.0"
#endif

namespace kolvane {

namespace {

enum class OptionId { Settings, Set, Output, Overwrite, Jobs, Recursive, DryRun, Quiet, Help, Version };

struct OptionDeclaration {
  OptionId id;
  char shortName;  // '\0': long form only
  std::string_view longName;
  bool takesValue;
};

constexpr std::array kOptions = {
    OptionDeclaration{OptionId::Settings, 's', "settings", true},
    OptionDeclaration{OptionId::Set, '\0', "set", true},
    OptionDeclaration{OptionId::Output, 'o', "output", true},
    OptionDeclaration{OptionId::Overwrite, '\0', "overwrite", true},
    OptionDeclaration{OptionId::Jobs, 'j', "jobs", true},
    OptionDeclaration{OptionId::Recursive, 'r', "recursive", false},
    OptionDeclaration{OptionId::DryRun, 'n', "dry-run", false},
    OptionDeclaration{OptionId::Quiet, 'q', "quiet", false},
    OptionDeclaration{OptionId::Help, 'h', "help", false},
    OptionDeclaration{OptionId::Version, '\0', "version", false},
};

// More workers than this only cost memory: each holds a full-size image.
constexpr unsigned kMaxJobs = 256;

const OptionDeclaration* FindLong(std::string_view name) {
  for (const OptionDeclaration& option : kOptions)
    if (option.longName == name) return &option;
  return nullptr;
}

const OptionDeclaration* FindShort(char name) {
  for (const OptionDeclaration& option : kOptions)
    if (option.shortName != '\0' && option.shortName == name) return &option;
  return nullptr;
}

bool ParseOverride(std::string_view text, SettingOverride& result, std::string& error) {
  const auto equals = text.find('=');
  const std::string_view name = text.substr(0, equals);
  const auto dot = name.rfind('.');  // keys hold no dot; section names may hold blanks
  if (equals == std::string_view::npos || dot == std::string_view::npos || dot == 0 ||
      dot + 1 == name.size()) {
    error = "--set takes Section.Key=Value, not \"" + std::string(text) + "\"";
    return false;
  }
  result.section = std::string(name.substr(0, dot));
  result.key = std::string(name.substr(dot + 1));
  result.value = std::string(text.substr(equals + 1));
  return true;
}

bool ParseJobs(std::string_view text, unsigned& jobs, std::string& error) {
  unsigned value = 0;
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (status != std::errc() || end != text.data() + text.size() || value < 1 || value > kMaxJobs) {
    error = "--jobs takes a number from 1 to " + std::to_string(kMaxJobs) + ", not \"" +
            std::string(text) + "\"";
    return false;
  }
  jobs = value;
  return true;
}

bool ParseOverwrite(std::string_view text, std::optional<OverwritePolicy>& policy, std::string& error) {
  if (text == "ask") policy = OverwritePolicy::Ask;
  else if (text == "yes") policy = OverwritePolicy::Yes;
  else if (text == "no") policy = OverwritePolicy::No;
  else {
    error = "--overwrite takes ask, yes or no, not \"" + std::string(text) + "\"";
    return false;
  }
  return true;
}

bool Apply(OptionId id, std::string_view value, CommandLineOptions& options, std::string& error) {
  switch (id) {
    case OptionId::Settings: options.settingsFile = std::string(value); return true;
    case OptionId::Set: {
      SettingOverride entry;
      if (!ParseOverride(value, entry, error)) return false;
      options.overrides.push_back(std::move(entry));
      return true;
    }
    case OptionId::Output: options.outputFolder = std::string(value); return true;
    case OptionId::Overwrite: return ParseOverwrite(value, options.overwrite, error);
    case OptionId::Jobs: return ParseJobs(value, options.jobs, error);
    case OptionId::Recursive: options.recursive = true; return true;
    case OptionId::DryRun: options.dryRun = true; return true;
    case OptionId::Quiet: options.quiet = true; return true;
    case OptionId::Help: options.help = true; return true;
    case OptionId::Version: options.version = true; return true;
  }
  return false;
}

class Parser {
 public:
  Parser(int argc, const char* const* argv) : argc_(argc), argv_(argv) {}

  ParsedCommandLine Run() {
    bool optionsEnded = false;
    for (next_ = 1; next_ < argc_ && result_.error.empty();) {
      const std::string_view arg = argv_[next_++];
      if (optionsEnded || arg.size() < 2 || arg[0] != '-') result_.options.inputs.emplace_back(arg);
      else if (arg == "--") optionsEnded = true;
      else if (arg.starts_with("--")) LongOption(arg.substr(2));
      else ShortOptions(arg.substr(1));
    }
    if (result_.error.empty() && result_.options.inputs.empty() && !result_.options.help &&
        !result_.options.version)
      result_.error = "no input given";
    return result_;
  }

 private:
  void LongOption(std::string_view text) {
    const auto equals = text.find('=');
    const std::string_view name = text.substr(0, equals);
    const OptionDeclaration* option = FindLong(name);
    if (option == nullptr) {
      result_.error = "unknown option --" + std::string(name);
    } else if (!option->takesValue) {
      if (equals != std::string_view::npos) result_.error = "--" + std::string(name) + " takes no value";
      else Apply(option->id, {}, result_.options, result_.error);
    } else if (equals != std::string_view::npos) {
      Apply(option->id, text.substr(equals + 1), result_.options, result_.error);
    } else {
      TakeNextValue(*option, "--" + std::string(name));
    }
  }

  // "-rq", "-j4", "-j 4": flags may be grouped; a value is the rest of the word or the next word.
  void ShortOptions(std::string_view text) {
    for (std::size_t i = 0; i < text.size() && result_.error.empty(); ++i) {
      const OptionDeclaration* option = FindShort(text[i]);
      if (option == nullptr) {
        result_.error = std::string("unknown option -") + text[i];
      } else if (!option->takesValue) {
        Apply(option->id, {}, result_.options, result_.error);
      } else if (i + 1 < text.size()) {
        Apply(option->id, text.substr(i + 1), result_.options, result_.error);
        return;
      } else {
        TakeNextValue(*option, std::string("-") + text[i]);
      }
    }
  }

  void TakeNextValue(const OptionDeclaration& option, const std::string& shownName) {
    if (next_ >= argc_) {
      result_.error = shownName + " needs a value";
      return;
    }
    Apply(option.id, argv_[next_++], result_.options, result_.error);
  }

  int argc_;
  const char* const* argv_;
  int next_ = 1;
  ParsedCommandLine result_;
};

}  // namespace

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv) { return Parser(argc, argv).Run(); }

std::string HelpText() {
  return R"(Usage: kolvane-convert [OPTION]... INPUT...
Converts images to JPEG files in one output folder, with the settings of Kolvane.

An INPUT is an image file (taken whatever its name) or a folder (its supported
images: .gif .bmp .fpx .jpg .jpeg .pcd .pcl .pcx .psd .pict .png .tif .tiff .tga
.sgi; FPX and PCL files cannot be decoded here and are reported unreadable).
Running indexes in output names count every file over all inputs, in the order
given. Output names and what happens to an existing output are settled for every
file before the first one is converted; two inputs that map to one output are
settled in input order, as one file after the other.

Options:
  -s, --settings FILE     settings file (.atg) to use; default: the user's default
                          settings file when there is one, else the reset values.
                          Its "JPEG" section gives quality, smoothing and Huffman
                          optimisation (else 75, 0, on)
      --set SECTION.KEY=VALUE
                          override one setting of the settings file, JPEG keys
                          included; repeatable. Example: --set Resize.Width=1024
                          --set "File Names.Prefix=web_" --set JPEG.Compress=90
  -o, --output DIR        output folder (created when missing); default: the
                          settings' Folder, else the folder given as first input,
                          else the first input's folder
  -r, --recursive         take the images of sub-folders of folder inputs too
      --overwrite WHEN    an output file that exists already: ask, yes or no.
                          Default: ask when standard input is a terminal, else no
  -j, --jobs N            convert N files at a time (default: one per processor);
                          the output files are the same as with -j 1
  -n, --dry-run           print each input, its output and what would happen
                          (convert, overwrite, skip); write nothing
  -q, --quiet             print only errors of files that failed
  -h, --help              show this help and exit
      --version           show the version and exit

A file that cannot be read, or whose conversion fails, is reported and counted,
and the run goes on with the other files. Ctrl-C stops taking new files, lets the
files under way finish and exits; no partial output file is left.

Exit status: 0 when every file was converted or deliberately skipped, 1 when any
file was unreadable or failed, 2 for a usage or settings error, 130 (143) when
stopped by Ctrl-C (SIGTERM).
)";
}

std::string VersionText() { return "kolvane-convert " KOLVANE_VERSION "\n"; }

}  // namespace kolvane
