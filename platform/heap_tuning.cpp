#include "platform/heap_tuning.h"

#include <malloc.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/sanitizer.h"

namespace kolvane {

namespace {

// Free heap memory kept for the next files: returning it costs page faults when it is used again
// (on 14 PNG drawings of 2 to 3 megapixels, 24 MB kept made 2.4 times the faults and twice the
// system time of 48 MB; the benchmark corpus peaks at 180 MB with 48 MB kept).
constexpr std::size_t kFreeHeapKept = std::size_t{48} << 20;

// Buffers up to this size come from the heap, where the next file reuses them, instead of fresh
// mappings whose every page faults in again (the allocator's own limit is lower and moves with use:
// a run of photos made twice the page faults and took a fifth longer).
constexpr int kLargestHeapBuffer = 32 << 20;  // the most the allocator accepts

// The size of the kernel's huge pages on x86-64 and arm64 with 4 KB pages, in which the heap is
// backed where it can be (see RestartWithHugePageHeap); a multiple of the page size everywhere.
constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;

}  // namespace

void TuneHeapForConversions() {
  mallopt(M_ARENA_MAX, 1);
  mallopt(M_MMAP_THRESHOLD, kLargestHeapBuffer);
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(kFreeHeapKept));
}

void ReturnFreedHeapMemory() {
  // A sanitizer's allocator serves every allocation then, and glibc's heap may never have been set
  // up: asking it for its figures reads an empty arena.
  if (kSanitizerAllocator) return;
  if (mallinfo2().fordblks > kFreeHeapKept) malloc_trim(0);
}

void MakeRoomFor(std::size_t bytes) {
  if (kSanitizerAllocator) return;
  if (mallinfo2().fordblks < bytes) malloc_trim(0);
}

void ReleaseReadMemory(void* buffer, std::size_t size, std::size_t from, std::size_t to) {
  if (size < static_cast<std::size_t>(kLargestHeapBuffer)) return;
  // In whole huge pages: giving back part of one splits it, which costs more than it saves.
  const auto start = reinterpret_cast<std::uintptr_t>(buffer);
  const auto down = [](std::uintptr_t address) { return address / kHugePage * kHugePage; };
  const std::uintptr_t first = std::max(down(start + kHugePage - 1), down(start + from));
  const std::uintptr_t end = down(start + to);
  if (end <= first) return;
  // Memory the system keeps after a failure is given back with the buffer all the same.
  madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
}

}  // namespace kolvane
