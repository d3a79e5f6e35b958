#pragma once
// Starts the program again, once, with the C library's heap backed by transparent huge pages.
//
// Decoding a large picture needs fresh buffers of tens of megabytes for every file (a progressive
// camera JPEG keeps all its coefficients); in 4 KB pages each file pays some ten thousand page
// faults and as many TLB misses. glibc asks the kernel for huge pages only when a tunable read at
// start-up says so, so the program sets it and executes itself again before doing anything else.

#include <string>

namespace kolvane {

// Call first in main. Returns when the heap is set up (or cannot be: no huge pages offered, the
// user's own choice in GLIBC_TUNABLES, a sanitizer's allocator, a program started through the
// dynamic loader or run by a tool such as valgrind, a failed exec). The environment the program
// sees afterwards, and hands its children, is the one it was started with.
void RestartWithHugePageHeap(char** argv);

// Executes `program` in place of this process, with the heap set up as RestartWithHugePageHeap
// would set it up, so that the program need not start itself again (a launcher's last step).
// Returns only when the exec failed, with the environment as it was.
void ExecuteWithHugePageHeap(const std::string& program, char** argv);

// The kernel's transparent huge pages are "always" or "madvise": memory that asks gets them.
bool KernelOffersHugePages();

}  // namespace kolvane
