#pragma once
// What a libpng reader of ours may be made to allocate by a file's claims.

#include <png.h>

#include <cstddef>

namespace kolvane {

// No chunk besides the picture data needs more: a colour profile or a block of text is far smaller.
inline constexpr png_alloc_size_t kMaxPngChunkBytes = png_alloc_size_t{16} << 20;
// Chunks of text and other extras kept at most; a file of thousands is made to waste memory.
inline constexpr png_uint_32 kMaxPngExtraChunks = 1000;
// The largest picture side accepted anywhere (the JPEG limit).
inline constexpr png_uint_32 kMaxPngSide = 65535;

// Caps what `png` (a read struct) allocates for one chunk and how many extra chunks it keeps, and
// refuses pictures of larger sides, whatever the system's libpng defaults.
inline void LimitPngReadAllocations(png_structp png) {
  png_set_chunk_malloc_max(png, kMaxPngChunkBytes);
  png_set_chunk_cache_max(png, kMaxPngExtraChunks);
  png_set_user_limits(png, kMaxPngSide, kMaxPngSide);
}

}  // namespace kolvane
