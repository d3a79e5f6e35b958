#include "cli/convert_command.h"
#include "platform/heap_tuning.h"
#include "platform/huge_page_heap.h"

// Sets up the heap first, then returns the conversion command's exit status.
int main(int argc, char** argv) {
  kolvane::RestartWithHugePageHeap(argv);
  kolvane::TuneHeapForConversions();
  return kolvane::RunConvertCommand(argc, argv);
}
