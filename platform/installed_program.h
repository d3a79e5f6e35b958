#pragma once
// Where the programs a command starts for its work are installed: not on the PATH, but in the
// libexec folder of the same prefix.

#include <optional>
#include <string>
#include <string_view>

namespace kolvane {

// The program file `name` that belongs to this program: bin/../libexec/kolvane/`name` when this
// program is installed, else libexec/kolvane/`name` beside it (the build tree). Empty when neither
// is there to run.
std::optional<std::string> InstalledProgram(std::string_view name);

}  // namespace kolvane
