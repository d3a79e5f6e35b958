/*
 * Reads the answer to the overwrite question from a stream and turns it into an OverwriteChoice.
 * ParseOverwriteChoice trims and lower-cases the text, then matches it against a fixed table of
 * one-letter and full-word answers. OverwritePrompt::Ask names the file once, then repeats the
 * question until a line parses, answering Cancel when the input ends.
 */
#include "cli/overwrite_prompt.h"

#include <array>
#include <istream>
#include <ostream>
#include <string_view>

#include "cli/terminal_text.h"
#include "platform/text.h"

namespace kolvane {

namespace {

struct ChoiceWord {
  std::string_view letter;  // the dialog button's access key
  std::string_view words;   // the button's text
  OverwriteChoice choice;
};

constexpr std::array kChoiceWords = {
    ChoiceWord{"y", "yes", OverwriteChoice::Yes},
    ChoiceWord{"a", "yes to all", OverwriteChoice::YesToAll},
    ChoiceWord{"n", "no", OverwriteChoice::No},
    ChoiceWord{"l", "no to all", OverwriteChoice::NoToAll},
    ChoiceWord{"c", "cancel", OverwriteChoice::Cancel},
};

// Strips spaces, tabs and carriage returns from both ends, so a line ending in CRLF still matches;
// "  Yes\r" gives "Yes", and an all-blank line gives an empty string, which matches no answer.
std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

bool ParseOverwriteChoice(std::string text, OverwriteChoice& choice) {
  text = Trimmed(text);
  LowerCaseInPlace(text);
  for (const ChoiceWord& word : kChoiceWords) {
    if (text == word.letter || text == word.words) {
      choice = word.choice;
      return true;
    }
  }
  return false;
}

OverwriteChoice OverwritePrompt::Ask(const std::string& output, bool writtenByThisRun) {
  questions_ << (writtenByThisRun ? "An earlier file of this run writes: " : "Destination folder already contains a file named: ")
             << EscapeForTerminal(output) << '\n';
  for (;;) {
    questions_ << "Would you like to replace the existing file? [y]es, yes to [a]ll, [n]o, no to a[l]l, [c]ancel: "
               << std::flush;
    std::string line;
    // At end of input the prompt line is closed with a newline so later output starts on its own
    // line.
    if (!std::getline(answers_, line)) {
      questions_ << '\n';
      return OverwriteChoice::Cancel;
    }
    OverwriteChoice choice;
    // An unrecognised line gets no message; the loop just asks again.
    if (ParseOverwriteChoice(line, choice)) return choice;
  }
}

}  // namespace kolvane
