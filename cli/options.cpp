/*
 * Parses the command line into a ParsedCommandLine and builds the help text from the same tables.
 * Parser walks argv once, left to right. Ordinary options are looked up in kOptions and stored by
 * Apply. Short forms from kShortForms expand into SettingOverride entries by filling placeholders.
 * The first error is kept in result_.error and stops all further parsing. Once every word has been
 * read, the crop anchor is filled in and the options are checked against one another.
 */
#include "cli/options.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/decode/supported_images.h"
#include "engine/pipeline/colour_name.h"
#include "settings/conversion_settings.h"
#include "settings/jpeg_parameters.h"
#include "settings/output_format.h"

#ifndef KOLVANE_VERSION
// Applies only when the build defines no version; VersionText prints it.
#define KOLVANE_VERSION "0.1.0"
#endif

namespace kolvane {

namespace {

// One value for each entry of kOptions; Apply switches on it to store the option.
enum class OptionId {
  Settings, Reset, Set, Anchor, Output, Overwrite, Jobs, IndexStart, Recursive, FilesFrom, NulSeparated,
  Report, DryRun, Quiet, Verbose, Help, Version
};

// takesValue decides whether a value is looked for after "=", in the rest of a short group, or in
// the next word.
struct OptionDeclaration {
  OptionId id;
  char shortName;  // '\0': long form only
  std::string_view longName;
  bool takesValue;
};

// Searched linearly by FindLong and FindShort, so the first entry with a name wins. Long names are
// tried only after kShortForms, so a short form of the same name would hide an entry here.
constexpr std::array kOptions = {
    OptionDeclaration{OptionId::Settings, 's', "settings", true},
    OptionDeclaration{OptionId::Reset, '\0', "reset", false},
    OptionDeclaration{OptionId::Set, '\0', "set", true},
    OptionDeclaration{OptionId::Anchor, '\0', "anchor", true},
    OptionDeclaration{OptionId::Output, 'o', "output", true},
    OptionDeclaration{OptionId::Overwrite, '\0', "overwrite", true},
    OptionDeclaration{OptionId::Jobs, 'j', "jobs", true},
    OptionDeclaration{OptionId::IndexStart, '\0', "index-start", true},
    OptionDeclaration{OptionId::Recursive, 'r', "recursive", false},
    OptionDeclaration{OptionId::FilesFrom, '\0', "files-from", true},
    OptionDeclaration{OptionId::NulSeparated, '0', "null", false},
    OptionDeclaration{OptionId::Report, '\0', "report", true},
    OptionDeclaration{OptionId::DryRun, 'n', "dry-run", false},
    OptionDeclaration{OptionId::Quiet, 'q', "quiet", false},
    OptionDeclaration{OptionId::Verbose, 'v', "verbose", false},
    OptionDeclaration{OptionId::Help, 'h', "help", false},
    OptionDeclaration{OptionId::Version, '\0', "version", false},
};

// A value a short form takes by name, and the number it stands for.
struct NamedChoice {
  std::string_view name;
  int value;
};

// A short form is a synonym for the settings it lists, which are then checked against their
// fields' ranges like --set. In a setting, "{W}" and "{H}" stand for the numbers of a WxH value,
// "{N}" for a single number, "{C}" for the number of a named choice, "{R}", "{G}" and "{B}" for
// the bytes of a COLOUR, and "{A}" for the crop choice that --anchor gives.
struct ShortForm {
  // Matched by FindShortForm against the word after "--".
  std::string_view name;
  // Compared by content with kWidthHeight, kByteSize and kColour to choose how ApplyShortForm
  // reads the value. A choice form's own valueName matches none of them and falls through to its
  // choices, and "N" passes its text through as it is.
  std::string_view valueName;  // "WxH", "N", "COLOUR", the choices, or kNoValue for a switch
  std::string_view help;
  // Appended to the overrides in this order, once the placeholders are filled.
  std::span<const std::string_view> sets;
  std::span<const NamedChoice> choices = {};  // the names the value may be, when it is a choice
};

constexpr std::string_view kWidthHeight = "WxH";
constexpr std::string_view kByteSize = "SIZE";  // bytes, or with k or M after the number
constexpr std::string_view kColour = "COLOUR";
constexpr std::string_view kNoValue = "";
constexpr std::string_view kAnchorPlaceholder = "{A}";

// --size, --crop and --stretch each set all three of DoNothing, DoCrop and DoStretch, so that
// whichever of them is given, only its own mode is switched on.
constexpr std::string_view kSizeSets[] = {
    "Resize.EnableResize=1", "Resize.EnableWidth=1", "Resize.Width={W}", "Resize.EnableHeight=1",
    "Resize.Height={H}",     "Resize.DoNothing=1",   "Resize.DoCrop=0",  "Resize.DoStretch=0"};
// Switches the height off, as kHeightSets switches the width off, so that only the named side is
// set.
constexpr std::string_view kWidthSets[] = {"Resize.EnableResize=1", "Resize.EnableWidth=1", "Resize.Width={N}",
                                           "Resize.EnableHeight=0"};
constexpr std::string_view kHeightSets[] = {"Resize.EnableResize=1", "Resize.EnableWidth=0",
                                            "Resize.EnableHeight=1", "Resize.Height={N}"};
// DoCrop's {A} is not in ApplyShortForm's fills; FillInAnchor sets it once every word has been
// read.
constexpr std::string_view kCropSets[] = {
    "Resize.EnableResize=1", "Resize.EnableWidth=1", "Resize.Width={W}", "Resize.EnableHeight=1",
    "Resize.Height={H}",     "Resize.DoNothing=0",   "Resize.DoCrop={A}", "Resize.DoStretch=0"};
constexpr std::string_view kStretchSets[] = {
    "Resize.EnableResize=1", "Resize.EnableWidth=1", "Resize.Width={W}", "Resize.EnableHeight=1",
    "Resize.Height={H}",     "Resize.DoNothing=0",   "Resize.DoCrop=0",  "Resize.DoStretch=1"};
constexpr std::string_view kQualitySets[] = {"JPEG.Compress={N}"};
constexpr std::string_view kMaxSizeSets[] = {"JPEG.MaxBytes={N}"};
constexpr std::string_view kUprightSets[] = {"Rotate.Upright=1"};
constexpr std::string_view kNoUprightSets[] = {"Rotate.Upright=0"};
constexpr std::string_view kKeepFoldersSets[] = {"File Names.KeepFolders=1"};
constexpr std::string_view kIndexDigitsSets[] = {"File Names.IndexDigits={N}"};
constexpr std::string_view kKeepDateSets[] = {"File Names.KeepDate=1"};
constexpr std::string_view kSharpenSets[] = {"Resize.Sharpen=1"};
// Filled from the colour that ColourFromName returns, one byte for each channel.
constexpr std::string_view kBackgroundSets[] = {"Background.ColorR={R}", "Background.ColorG={G}",
                                                "Background.ColorB={B}"};
constexpr std::string_view kMetadataSets[] = {"JPEG.Metadata={C}"};
constexpr std::string_view kFormatSets[] = {"JPEG.Format={C}"};
// The formats' names as the table of output formats gives them.
constexpr auto kFormatChoices = [] {
  std::array<NamedChoice, kOutputFormats.size()> choices{};
  for (std::size_t at = 0; at < kOutputFormats.size(); ++at) choices[at] = {kOutputFormats[at].name, kOutputFormats[at].index};
  return choices;
}();
constexpr NamedChoice kMetadataChoices[] = {
    {"all", MetadataAll}, {"no-location", MetadataNoLocation}, {"none", MetadataNone}};

// Gives the order of the short forms in the help.
constexpr std::array kShortForms = {
    ShortForm{"size", kWidthHeight, "fit into W x H keeping the aspect ratio, never enlarged.", kSizeSets},
    ShortForm{"width", "N", "scale to N pixels wide, keeping the aspect ratio.", kWidthSets},
    ShortForm{"height", "N", "scale to N pixels high, keeping the aspect ratio.", kHeightSets},
    ShortForm{"crop", kWidthHeight, "scale to cover W x H, then cut W x H at the --anchor.", kCropSets},
    ShortForm{"stretch", kWidthHeight, "scale to exactly W x H.", kStretchSets},
    ShortForm{"quality", "N", "quality of JPEG, WebP and AVIF files, 0 to 100.", kQualitySets},
    ShortForm{"max-size", kByteSize,
              "keep each file within SIZE bytes: 250000, 200k (200000 bytes) or 1.5M; k and M count in 1000s, "
              "so a file within 200k also meets a limit of 200 KB counted in 1024s. 0 is no limit. The quality "
              "is lowered only as far as needed; a file that does not fit even at quality 1 is written at "
              "quality 1 and reported. {N} is its number of bytes.",
              kMaxSizeSets},
    ShortForm{"upright", kNoValue,
              "turn photos stored sideways upright by the orientation their camera recorded (EXIF), "
              "before every step; the output's EXIF then says upright (the default).",
              kUprightSets},
    ShortForm{"no-upright", kNoValue, "keep the stored pixels and their orientation tag.", kNoUprightSets},
    ShortForm{"keep-folders", kNoValue,
              "with -r, write the output of IN/a/b/p.png to OUT/a/b/p.jpg (folders made as needed), not "
              "all into OUT.",
              kKeepFoldersSets},
    ShortForm{"index-digits", "N",
              "pad the running index of the output names with zeros to N digits, 0 to 9 (0: no padding).",
              kIndexDigitsSets},
    ShortForm{"keep-date", kNoValue, "give each output the modification time of its input.", kKeepDateSets},
    ShortForm{"sharpen", kNoValue, "sharpen lightly once the picture has its size (an unsharp mask, as for a screen).",
              kSharpenSets},
    ShortForm{"background", kColour,
              "the colour transparent pixels are laid over (default white): white, black, another colour name "
              "or #RRGGBB.",
              kBackgroundSets},
    ShortForm{"metadata", "all|no-location|none",
              "what the output keeps of the input's metadata: all (the default); all but where it was taken "
              "(GPS, place names); or none but the colour profile.",
              kMetadataSets, kMetadataChoices},
    ShortForm{"format", "jpeg|webp|avif|png",
              "the kind of file written: jpeg (the default, .jpg); webp (.webp) or avif (.avif), lossy at the "
              "--quality, transparency kept; png (.png), lossless, transparency kept: --quality does not apply, "
              "and a PNG over --max-size is written all the same and reported. JPEG alone lays transparent "
              "pixels over the --background.",
              kFormatSets, kFormatChoices},
};

// "200k", "1.5M", "250000" (a "B" may follow: "200kB"): the number of bytes, fractions of a byte
// cut off; nullopt for anything else.
std::optional<std::uint64_t> ParseByteSize(std::string_view text) {
  // Worked examples: "1.5M" sets unit 1e6, leaves "1.5" and gives 1500000; "200kB" loses the B and
  // then the k, and gives 200000; "2.5" with no unit is refused.
  constexpr double kKilo = 1000;
  constexpr double kMega = 1000 * 1000;
  // Caps the product before the conversion to an unsigned 64-bit integer, so the value always
  // fits.
  constexpr double kLargest = 1e15;  // far beyond the field's range, which then refuses it
  if (text.ends_with('B') || text.ends_with('b')) text.remove_suffix(1);
  double unit = 1;
  if (text.ends_with('k') || text.ends_with('K')) unit = kKilo;
  else if (text.ends_with('M') || text.ends_with('m')) unit = kMega;
  if (unit != 1) text.remove_suffix(1);
  // The first character must be a digit or a point, which keeps out a sign or a blank that would
  // otherwise reach from_chars.
  if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text.front())) || text.front() == '.')) return std::nullopt;
  double number = 0;
  // chars_format::fixed refuses an exponent such as "1e6", and the check below refuses any
  // trailing text.
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), number, std::chars_format::fixed);
  if (status != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // A fraction is allowed with a unit: "1.0005k" gives 1000.5, which the floor cuts to 1000.
  if (unit == 1 && number != std::floor(number)) return std::nullopt;  // a byte is not divided
  return static_cast<std::uint64_t>(std::min(std::floor(number * unit), kLargest));
}

struct AnchorName {
  std::string_view name;
  int anchor;
};

// FillInAnchor turns the chosen anchor into the crop choice by adding 1. Names must match exactly,
// case included.
constexpr std::array kAnchorNames = {
    AnchorName{"left-top", AnchorLeftTop},
    AnchorName{"center", AnchorCenter},
    AnchorName{"right-bottom", AnchorRightBottom},
};

// More workers than this only cost memory: each holds a full-size image.
constexpr unsigned kMaxJobs = 256;
// Far beyond any run, and far from the end of the index's range.
constexpr std::uint64_t kMaxIndexStart = 1'000'000'000'000'000'000ull;

const OptionDeclaration* FindLong(std::string_view name) {
  for (const OptionDeclaration& option : kOptions)
    if (option.longName == name) return &option;
  return nullptr;
}

// Skips long-only entries, whose shortName is '\0'.
const OptionDeclaration* FindShort(char name) {
  for (const OptionDeclaration& option : kOptions)
    if (option.shortName != '\0' && option.shortName == name) return &option;
  return nullptr;
}

const ShortForm* FindShortForm(std::string_view name) {
  for (const ShortForm& form : kShortForms)
    if (form.name == name) return &form;
  return nullptr;
}

// Searches again after the inserted value rather than from the start, so a value that holds the
// placeholder itself is never replaced twice or looped over. For example, {N} -> "5" in "a={N}{N}"
// gives "a=55".
void ReplaceAll(std::string& text, std::string_view placeholder, std::string_view value) {
  for (std::size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size()))
    text.replace(at, placeholder.size(), value);
}

// Splits at the first '=' and at the last '.' before it. "File Names.Prefix=web_" gives section
// "File Names", key "Prefix" and value "web_". The value may hold '=' and dots and may be empty;
// an empty section or key is refused.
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

// The whole text must be a number, so "4x" is refused. A number too large for unsigned fails in
// from_chars and is refused with the same message.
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

// Refused and accepted like ParseJobs, with a range from 1 to kMaxIndexStart.
bool ParseIndexStart(std::string_view text, std::uint64_t& start, std::string& error) {
  std::uint64_t value = 0;
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (status != std::errc() || end != text.data() + text.size() || value < 1 || value > kMaxIndexStart) {
    error = "--index-start takes a number from 1 to " + std::to_string(kMaxIndexStart) + ", not \"" +
            std::string(text) + "\"";
    return false;
  }
  start = value;
  return true;
}

// On failure, `anchor` keeps its earlier value and only `error` is set.
bool ParseAnchor(std::string_view text, std::optional<int>& anchor, std::string& error) {
  for (const AnchorName& entry : kAnchorNames) {
    if (entry.name == text) {
      anchor = entry.anchor;
      return true;
    }
  }
  error = "--anchor takes left-top, center or right-bottom, not \"" + std::string(text) + "\"";
  return false;
}

bool ParseOverwrite(std::string_view text, std::optional<OverwritePolicy>& policy, std::string& error) {
  if (text == "ask") policy = OverwritePolicy::Ask;
  else if (text == "yes") policy = OverwritePolicy::Yes;
  else if (text == "no") policy = OverwritePolicy::No;
  else if (text == "newer") policy = OverwritePolicy::Newer;
  else {
    error = "--overwrite takes ask, yes, no or newer, not \"" + std::string(text) + "\"";
    return false;
  }
  return true;
}

// "a, b or c".
std::string ChoiceList(std::span<const NamedChoice> choices) {
  std::string list;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (i > 0) list += i + 1 == choices.size() ? " or " : ", ";
    list += choices[i].name;
  }
  return list;
}

// Collects everything into result_. An empty result_.error means the parse succeeded, so every
// step first checks Fine() and stops after the first refusal.
class Parser {
 public:
  Parser(int argc, const char* const* argv) : argc_(argc), argv_(argv) {}

  ParsedCommandLine Run() {
    bool optionsEnded = false;
    // next_ also moves forward in NextValue when an option takes the following word as its value.
    for (next_ = 1; next_ < argc_ && Fine();) {
      const std::string_view arg = argv_[next_++];
      // A lone "-" and any word that does not start with '-' are inputs, so inputs and options may
      // be mixed. After "--", every word is an input.
      if (optionsEnded || arg.size() < 2 || arg[0] != '-') options().inputs.emplace_back(arg);
      else if (arg == "--") optionsEnded = true;
      else if (arg.starts_with("--")) LongOption(arg.substr(2));
      else ShortOptions(arg.substr(1));
    }
    // The anchor waits until the end because --anchor may come after --crop. Combinations are
    // checked only once every option is known.
    if (Fine()) FillInAnchor();
    if (Fine()) CheckCombinations();
    return result_;
  }

 private:
  CommandLineOptions& options() { return result_.options; }
  bool Fine() const { return result_.error.empty(); }
  void Refuse(std::string message) { result_.error = std::move(message); }

  // Takes "--name=value" or "--name value". A present "=" always gives a value, so "--name=" gives
  // an empty one, and switches refuse it.
  void LongOption(std::string_view text) {
    const auto equals = text.find('=');
    const std::string_view name = text.substr(0, equals);
    const std::optional<std::string_view> value =
        equals == std::string_view::npos ? std::nullopt : std::optional(text.substr(equals + 1));
    const std::string shownName = "--" + std::string(name);
    if (const ShortForm* form = FindShortForm(name)) {
      if (form->valueName == kNoValue) {
        if (value) Refuse(shownName + " takes no value");
        else ApplyShortForm(*form, {});
      } else if (const std::optional<std::string_view> given = value ? value : NextValue(shownName)) {
        ApplyShortForm(*form, *given);
      }
      return;
    }
    const OptionDeclaration* option = FindLong(name);
    if (option == nullptr) {
      Refuse("unknown option " + shownName);
    } else if (!option->takesValue) {
      if (value) Refuse(shownName + " takes no value");
      else Apply(option->id, {});
    } else if (const std::optional<std::string_view> given = value ? value : NextValue(shownName)) {
      Apply(option->id, *given);
    }
  }

  // "-rq", "-j4", "-j 4": flags may be grouped; a value is the rest of the word or the next word.
  void ShortOptions(std::string_view text) {
    for (std::size_t i = 0; i < text.size() && Fine(); ++i) {
      const OptionDeclaration* option = FindShort(text[i]);
      if (option == nullptr) {
        Refuse(std::string("unknown option -") + text[i]);
      } else if (!option->takesValue) {
        Apply(option->id, {});
      } else if (i + 1 < text.size()) {
        Apply(option->id, text.substr(i + 1));
        return;
      } else if (const std::optional<std::string_view> given = NextValue(std::string("-") + text[i])) {
        Apply(option->id, *given);
      }
    }
  }

  // The next word is taken as it is, even when it starts with '-', so "-o -out" gives the folder
  // "-out".
  std::optional<std::string_view> NextValue(const std::string& shownName) {
    if (next_ >= argc_) {
      Refuse(shownName + " needs a value");
      return std::nullopt;
    }
    return argv_[next_++];
  }

  // A value option given twice keeps its last value, while --set collects every one. The Parse
  // helpers write straight into result_.error on failure.
  void Apply(OptionId id, std::string_view value) {
    CommandLineOptions& o = options();
    switch (id) {
      case OptionId::Settings: o.settingsFile = std::string(value); return;
      case OptionId::Reset: o.reset = true; return;
      case OptionId::Set: AddOverride(value, "--set"); return;
      case OptionId::Anchor: ParseAnchor(value, anchor_, result_.error); return;
      case OptionId::Output: o.outputFolder = std::string(value); return;
      case OptionId::Overwrite: ParseOverwrite(value, o.overwrite, result_.error); return;
      case OptionId::Jobs: ParseJobs(value, o.jobs, result_.error); return;
      case OptionId::IndexStart: ParseIndexStart(value, o.indexStart, result_.error); return;
      case OptionId::Recursive: o.recursive = true; return;
      case OptionId::FilesFrom: o.filesFrom = std::string(value); return;
      case OptionId::NulSeparated: o.nulSeparated = true; return;
      case OptionId::Report: o.report = std::string(value); return;
      case OptionId::DryRun: o.dryRun = true; return;
      case OptionId::Quiet: o.quiet = true; return;
      case OptionId::Verbose: o.verbose = true; return;
      case OptionId::Help: o.help = true; return;
      case OptionId::Version: o.version = true; return;
    }
  }

  // origin records the option that produced the override, "--set" or a short form's "--name", so
  // that later messages can point at it.
  void AddOverride(std::string_view text, std::string_view optionName) {
    SettingOverride entry;
    if (!ParseOverride(text, entry, result_.error)) return;
    entry.origin = std::string(optionName);
    options().overrides.push_back(std::move(entry));
  }

  // Builds the placeholder fills from the value and then fills each of the form's settings.
  // "--crop 800x600" gives Resize.Width=800 and Resize.Height=600, and records the
  // Resize.DoCrop={A} entry as an anchor slot.
  void ApplyShortForm(const ShortForm& form, std::string_view value) {
    // A value is numbers only (their ranges are checked with the fields): it must not bring a
    // placeholder of its own into the settings.
    if (value.find('{') != std::string_view::npos) {
      Refuse("--" + std::string(form.name) + " takes " + std::string(form.valueName) + ", not \"" + std::string(value) + "\"");
      return;
    }
    const std::string optionName = "--" + std::string(form.name);
    std::vector<std::pair<std::string_view, std::string>> fills;
    if (form.valueName == kWidthHeight) {
      // The first x or X splits the value. Only empty sides are refused here ("x600", "800x");
      // "800x600x2" passes "600x2" on as the height.
      const std::size_t x = value.find_first_of("xX");
      if (x == std::string_view::npos || x == 0 || x + 1 == value.size()) {
        Refuse(optionName + " takes WxH, like 800x600, not \"" + std::string(value) + "\"");
        return;
      }
      fills = {{"{W}", std::string(value.substr(0, x))}, {"{H}", std::string(value.substr(x + 1))}};
    } else if (form.valueName == kByteSize) {
      const std::optional<std::uint64_t> bytes = ParseByteSize(value);
      if (!bytes) {
        Refuse(optionName + " takes a size in bytes, like 250000, 200k or 1.5M, not \"" + std::string(value) + "\"");
        return;
      }
      fills = {{"{N}", std::to_string(*bytes)}};
    } else if (form.valueName == kColour) {
      const std::optional<ColorRef> colour = ColourFromName(value);
      if (!colour) {
        Refuse(optionName + " takes white, black, another colour name or #RRGGBB, not \"" + std::string(value) + "\"");
        return;
      }
      fills = {{"{R}", std::to_string(RedOf(*colour))},
               {"{G}", std::to_string(GreenOf(*colour))},
               {"{B}", std::to_string(BlueOf(*colour))}};
    } else if (!form.choices.empty()) {
      // The name must match a choice exactly; its number replaces {C}.
      const auto chosen = std::ranges::find(form.choices, value, &NamedChoice::name);
      if (chosen == form.choices.end()) {
        Refuse(optionName + " takes " + ChoiceList(form.choices) + ", not \"" + std::string(value) + "\"");
        return;
      }
      fills = {{"{C}", std::to_string(chosen->value)}};
    } else if (form.valueName != kNoValue) {
      fills = {{"{N}", std::string(value)}};
    }
    for (std::string_view set : form.sets) {
      std::string text(set);
      for (const auto& [placeholder, filling] : fills) ReplaceAll(text, placeholder, filling);
      // size() is read before AddOverride appends, so it is the index the new entry will have.
      if (text.find(kAnchorPlaceholder) != std::string::npos) anchorSlots_.push_back(options().overrides.size());
      AddOverride(text, optionName);
    }
  }

  // The crop choice is the anchor + 1; without --anchor the crop is cut at the left top.
  void FillInAnchor() {
    // --anchor without a crop is refused. With no --anchor, the crop is cut at AnchorLeftTop + 1.
    if (anchor_ && anchorSlots_.empty()) return Refuse("--anchor goes with --crop");
    const std::string choice = std::to_string(anchor_.value_or(AnchorLeftTop) + 1);
    for (std::size_t slot : anchorSlots_) ReplaceAll(options().overrides[slot].value, kAnchorPlaceholder, choice);
  }

  // --help and --version skip these checks, so they work without inputs. Only the first failing
  // check is reported.
  void CheckCombinations() {
    const CommandLineOptions& o = options();
    if (o.help || o.version) return;
    if (o.inputs.empty() && !o.filesFrom) return Refuse("no input given");
    if (o.quiet && o.verbose) return Refuse("--quiet and --verbose cannot be used together");
    if (o.reset && o.settingsFile) return Refuse("--reset and --settings cannot be used together");
    if (o.nulSeparated && !o.filesFrom) return Refuse("-0 goes with --files-from");
    if (o.report && o.dryRun) return Refuse("--report and --dry-run cannot be used together");
    // True only when --files-from was given as "-".
    if (o.filesFrom == "-" && o.overwrite == OverwritePolicy::Ask)
      return Refuse("--overwrite ask reads its answers from standard input, which --files-from - takes");
  }

  int argc_;
  const char* const* argv_;
  int next_ = 1;
  ParsedCommandLine result_;
  std::optional<int> anchor_;
  std::vector<std::size_t> anchorSlots_;  // overrides whose value waits for the anchor
};

// kHelpIndent is the column where descriptions start. An option name indented by 6 that leaves
// fewer than 2 blanks before it pushes its description onto the next line.
constexpr std::size_t kHelpIndent = 26;  // where the descriptions of the options start
constexpr std::size_t kHelpWidth = 80;

// One option of the help: its name in the left column, `words` filled into the right one.
std::string HelpEntry(const std::string& option, const std::vector<std::string_view>& words) {
  std::string entry = "      " + option;
  std::size_t column = entry.size();
  // "--set SECTION.KEY=VALUE" is 23 characters; 6 + 23 + 2 > 26, so its description starts on a
  // new line.
  if (column + 2 > kHelpIndent) {
    entry += "\n";
    column = 0;
  }
  entry += std::string(kHelpIndent - column, ' ');
  column = kHelpIndent;
  bool lineStart = true;
  for (std::string_view word : words) {
    // Wraps before a word that would pass column 80. A word longer than the line still stands
    // alone on its own line, because a line start never wraps.
    if (!lineStart && column + 1 + word.size() > kHelpWidth) {
      entry += "\n" + std::string(kHelpIndent, ' ');
      column = kHelpIndent;
      lineStart = true;
    }
    if (!lineStart) {
      entry += ' ';
      ++column;
    }
    entry += word;
    column += word.size();
    lineStart = false;
  }
  return entry + "\n";
}

// Splits at single blanks and drops the empty words that repeated blanks leave; other whitespace
// stays inside the words.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = std::min(text.find(' ', start), text.size());
    if (end > start) words.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

// Generated from the table, so that the help cannot tell another story than the code.
std::string ShortFormsHelp() {
  std::string help = "Short forms, each a synonym for the settings it sets (checked like --set):\n";
  for (const ShortForm& form : kShortForms) {
    std::vector<std::string_view> words = Words(form.help);
    words.push_back("Sets");
    words.insert(words.end(), form.sets.begin(), form.sets.end());
    std::vector<std::string> choices;  // "{C}" explained: "all=0," ...
    for (const NamedChoice& choice : form.choices) {
      choices.push_back(std::string(choice.name) + "=" + std::to_string(choice.value));
    }
    if (!choices.empty()) words.push_back("with {C}:");
    words.insert(words.end(), choices.begin(), choices.end());
    if (form.valueName == kColour) words.insert(words.end(), {"with", "the", "colour's", "bytes,", "0", "to", "255"});
    std::string option = "--" + std::string(form.name);
    if (form.valueName != kNoValue) option += " " + std::string(form.valueName);
    help += HelpEntry(option, words);
  }
  // Added by hand because --anchor is an ordinary option, not a short form, yet {A} appears in
  // --crop's entry.
  help += HelpEntry("--anchor WHERE", Words("where --crop cuts: left-top (the default), center or right-bottom. "
                                            "{A} is 1, 2 or 3"));
  return help;
}

}  // namespace

// A fresh Parser for each call, so no state carries over between parses.
ParsedCommandLine ParseCommandLine(int argc, const char* const* argv) { return Parser(argc, argv).Run(); }

namespace {

// The extensions a folder input takes, as the help lists them: ".gif .bmp ...", wrapped at the
// help's width.
std::string FolderExtensionsText() {
  constexpr std::size_t kHelpWidth = 80;
  // The help prints "images: " just before the first extension, so the first line starts at that
  // column.
  constexpr std::size_t kFirstLineStart = sizeof("images: ") - 1;
  std::string text;
  std::size_t column = kFirstLineStart;
  std::string_view rest = SupportedExtensions;
  // SupportedExtensions is read as a ';'-separated list. Each extension after the first is
  // preceded by a blank, or by a line break when it would pass the width, and wrapped lines start
  // at column 0.
  while (!rest.empty()) {
    const std::size_t end = rest.find(';');
    const std::string_view extension = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    if (!text.empty()) {
      const bool wrap = column + 1 + extension.size() > kHelpWidth;
      text += wrap ? '\n' : ' ';
      column = wrap ? 0 : column + 1;
    }
    text += extension;
    column += extension.size();
  }
  return text;
}

}  // namespace

// Joins the fixed text with FolderExtensionsText and ShortFormsHelp, so the extension and
// short-form lists come from their tables.
std::string HelpText() {
  return R"(Usage: kolvane-convert [OPTION]... INPUT...
Converts images to JPEG files (or WebP, AVIF or PNG: --format) in one output
folder, with the settings of Kolvane.

An INPUT is an image file (taken whatever its name) or a folder (its supported
images: )" + FolderExtensionsText() + R"(;
hidden files and folders, whose names begin with ".", are left out; FPX and PCL
files cannot be decoded here and are reported unreadable). Running indexes in
output names count every file over all inputs, in the order given. The outcome
is that of converting one file after the other, whatever -j: two inputs that map
to one output are settled in input order, and a file that turns out unreadable
writes nothing, so the next file of that output finds it free. An output never
replaces an input that the run has still to read: that file is skipped.

Options:
  -s, --settings FILE     settings file (.atg) to use; default: the user's default
                          settings file when there is one, else the reset values.
                          Its "JPEG" section gives quality, smoothing, Huffman
                          optimisation, size limit and output format (else 75,
                          0, on, none, JPEG)
      --reset             start from the reset values and 75, 0, on, none; the default
                          settings file is not read
      --set SECTION.KEY=VALUE
                          override one setting of the settings file, JPEG keys
                          included; repeatable. Example: --set Resize.Width=1024
                          --set "File Names.Prefix=web_" --set JPEG.Compress=90
  -o, --output DIR        output folder (created when missing); default: the
                          settings' Folder, else the folder given as first input,
                          else the first input's folder
  -r, --recursive         take the images of sub-folders of folder inputs too
      --files-from LIST   take further inputs from the file LIST ("-": standard
                          input), one a line, after those of the command line;
                          an empty line counts for the index
  -0, --null              the entries of LIST end in a NUL character, as
                          find -print0 writes them, not in a newline
      --index-start N     the running index of the first file (default 1): a
                          share of a list that starts at line N gets the names
                          the whole list would give it
      --overwrite WHEN    an output file that exists already: ask, yes, no, or
                          newer (replace it only when its input was modified
                          after it). Default: ask when standard input is a
                          terminal, else no
  -j, --jobs N            convert N files at a time (default: one per processor
                          the program may run on); the output files are the
                          same as with -j 1
      --report FILE       write a record of the run to FILE ("-": standard
                          output, the summary then goes to standard error):
                          JSON Lines, one object for each input as it is
                          settled, then one for the run
  -n, --dry-run           print each input, its output and what would happen
                          (convert, overwrite, skip); write nothing
  -v, --verbose           print a line for every file: input, output and what
                          happened
  -q, --quiet             print only the files that were not converted
                          (unreadable or failed) or were converted from a
                          damaged file, with the reason
  -h, --help              show this help and exit
      --version           show the version and exit

)" + ShortFormsHelp() +
         R"(
A file that cannot be read, or whose conversion fails, is reported and counted,
and the run goes on with the other files. A damaged file (one cut short, as by an
interrupted copy, or with corrupt data) is converted as far as it can be read and
reported as damaged, with the reason. Ctrl-C stops taking new files, lets the
files under way finish and exits; no partial output file is left.

Two inputs of one run that name the same output (x/p.png and y/p.png flattened
by -r into p.jpg) collide: the later one meets the overwrite answer like any
existing output; when that keeps the earlier one's output, the later file is
reported as not converted (use --keep-folders to keep them apart).

A file that --max-size cannot bring within the limit is written at quality 1
(a PNG as it is), reported with its size and counted as converted.

Exit status: 0 when every file was converted or deliberately skipped; 1 when a
file could not be converted for its own sake: it was unreadable, damaged or
failed, was not converted for an output name an earlier file of the run took,
or the run was cancelled at a question; 2 for a usage or settings error; 3 when
the run itself failed (the output folder could not be made, no room was left
on its disk, what was written could not be synced to it), so that the same
files may convert elsewhere: 3 is told over 1; 130 (143) when stopped by
Ctrl-C (SIGTERM).
)";
}

// Concatenated at compile time with KOLVANE_VERSION.
std::string VersionText() { return "kolvane-convert " KOLVANE_VERSION "\n"; }

}  // namespace kolvane
