#pragma once
// The overwrite question on a terminal, with the answers of the overwrite dialog.

#include <iosfwd>
#include <string>

#include "engine/run/overwrite_answers.h"

namespace kolvane {

class OverwritePrompt {
 public:
  OverwritePrompt(std::istream& answers, std::ostream& questions) : answers_(answers), questions_(questions) {}

  // Asks until a valid answer comes; the end of the input answers Cancel.
  OverwriteChoice Ask(const std::string& output, bool writtenByThisRun);

 private:
  std::istream& answers_;
  std::ostream& questions_;
};

// "y"/"yes", "a"/"yes to all", "n"/"no", "l"/"no to all", "c"/"cancel", letter case ignored;
// false for anything else.
bool ParseOverwriteChoice(std::string text, OverwriteChoice& choice);

}  // namespace kolvane
