// The command users run. It starts the converter installed beside it with the heap it wants set
// up from the first instruction (see platform/huge_page_heap.h), so the converter's many libraries
// are loaded once rather than twice, as a program restarting itself would: a script that converts
// file by file pays each start.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/huge_page_heap.h"
#include "platform/installed_program.h"

namespace {

constexpr int kExitCannotStart = 2;  // as the converter's own exit for a run that could not begin

}  // namespace

int main(int, char** argv) {
  const std::optional<std::string> program = kolvane::InstalledProgram(KOLVANE_LAUNCHED_PROGRAM);
  if (!program) {
    std::fprintf(stderr, "%s: the converter %s is not installed beside this command\n", argv[0],
                 "libexec/kolvane/" KOLVANE_LAUNCHED_PROGRAM);
    return kExitCannotStart;
  }
  kolvane::ExecuteWithHugePageHeap(*program, argv);
  std::fprintf(stderr, "%s: cannot start %s: %s\n", argv[0], program->c_str(), std::strerror(errno));
  return kExitCannotStart;
}
