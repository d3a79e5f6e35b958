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

// Before work that takes about `bytes` of memory at once, in a process that keeps no budget for the
// next file (the window): when the free heap cannot hold it, the work takes fresh memory beside it,
// and the free heap, given back to the system, no longer adds to the peak.
void MakeRoomFor(std::size_t bytes);

// For a buffer of `size` bytes read from its start on, each byte once, while the rest is still in
// use: gives the memory that holds only bytes before `to` back to the system, from where a call
// before (up to `from`) left off. What it held is lost: it reads as zeros if touched again. Only a
// buffer the heap takes straight from the system, and gives back whole when it is freed, lets go
// of its memory early: a smaller one's pages stay the heap's, for the next buffer.
void ReleaseReadMemory(void* buffer, std::size_t size, std::size_t from, std::size_t to);

}  // namespace kolvane
