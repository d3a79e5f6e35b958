#pragma once
// The thumbnail of one picture: the cached one when it is still valid, else decoded (reduced where
// the format allows), scaled to fit the thumbnail size and stored in the cache for the next visit
// and for the desktop's other programs. Safe to call from any thread.

#include <filesystem>
#include <optional>

#include "engine/decode/geometry.h"
#include "platform/thumbnail_cache.h"

namespace kolvane {

enum class ThumbnailOutcome {
  Cached,    // a valid thumbnail was found: the picture was not read
  Made,      // decoded and stored
  Failed,    // the picture could not be read, now or at an earlier try recorded in the cache
  Skipped,   // not a file, or a file of the cache itself
};

struct ThumbnailResult {
  ThumbnailOutcome outcome = ThumbnailOutcome::Skipped;
  std::optional<ThumbnailImage> image;  // with Cached and Made
};

// The picture's size scaled down to fit a square of `edge` pixels, aspect kept, at least 1 x 1;
// a smaller picture keeps its size.
Size FitThumbnail(Size picture, int edge);

class ThumbnailMaker {
 public:
  explicit ThumbnailMaker(ThumbnailCache cache);

  ThumbnailResult Make(const std::filesystem::path& picture, ThumbnailSize size) const;
  const ThumbnailCache& Cache() const { return cache_; }

 private:
  ThumbnailCache cache_;
};

// The user's shared cache, with this program's fail folder and Software key.
ThumbnailCache DesktopThumbnailCache();

}  // namespace kolvane
