#pragma once
// The C library heap's settings for converting pictures, made once for the whole process at the
// start of each program, and the free memory given back after each file.

#include <cstddef>

namespace kolvane {

// Call in main, beside RestartWithHugePageHeap and before any thread starts. One heap for every
// thread (the allocator would keep one per worker, each holding what it once held at its peak),
// large buffers from the heap, and some free heap kept for the next files.
void TuneHeapForConversions();

// Gives the free heap memory beyond what is kept for the next files back to the system: after each
// file a run converts, so that the process keeps to the run's memory budget.
void ReturnFreedHeapMemory();

// Gives every free heap page back to the system, for a process that keeps no budget for the next
// file: what it held for one picture would otherwise add to the next, larger one's.
void ReturnAllFreedHeapMemory();

// For a buffer read from its start on, each byte once, while the rest is still in use: gives back
// to the system the pages of `buffer` that hold only bytes before `to`, from the page that holds
// byte `from` on (a call before gave back those before it). What they held is lost: they read as
// zeros if touched again. A page the buffer shares with memory before it stays.
void ReleaseReadPages(void* buffer, std::size_t from, std::size_t to);

}  // namespace kolvane
