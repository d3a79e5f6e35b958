#pragma once
// The C library heap's settings for converting pictures, made once for the whole process at the
// start of each program, and the free memory given back after each file.

namespace kolvane {

// Call in main, beside RestartWithHugePageHeap and before any thread starts. One heap for every
// thread (the allocator would keep one per worker, each holding what it once held at its peak),
// large buffers from the heap, and some free heap kept for the next files.
void TuneHeapForConversions();

// Gives the free heap memory beyond what is kept for the next files back to the system: after each
// file a run converts, so that the process keeps to the run's memory budget.
void ReturnFreedHeapMemory();

}  // namespace kolvane
