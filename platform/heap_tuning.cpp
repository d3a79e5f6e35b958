#include "platform/heap_tuning.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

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

void ReturnAllFreedHeapMemory() {
  if (kSanitizerAllocator) return;
  malloc_trim(0);
}

void ReleaseReadPages(void* buffer, std::size_t from, std::size_t to) {
  static const auto kPage = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<std::uintptr_t>(buffer);
  const std::uintptr_t first = std::max((start + kPage - 1) / kPage * kPage, (start + from) / kPage * kPage);
  const std::uintptr_t end = (start + to) / kPage * kPage;
  if (end <= first) return;
  // Pages the system keeps after a failure are freed with their buffer all the same.
  madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
}

}  // namespace kolvane
