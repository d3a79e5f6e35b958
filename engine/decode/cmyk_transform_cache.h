#pragma once
// The CMYK transforms a process has built, kept by profile: a folder from one camera or press
// workflow shares one profile, so only its first picture pays for the build. Shared between the
// threads that convert side by side.

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/decode/cmyk_transform.h"

namespace kolvane {

class CmykTransformCache {
 public:
  // Keeps at most `capacity` profiles' transforms, the least recently asked for leaving first.
  explicit CmykTransformCache(std::size_t capacity);

  // The transform of `profile` under `rendering`, built on the first request; empty when Little
  // CMS cannot use the profile (also remembered). A transform handed out stays valid while its
  // holder keeps it, even once the cache has let go of it.
  std::shared_ptr<const CmykTransform> Find(std::string_view profile, CmykRendering rendering);

  // The one every conversion of the process uses.
  static CmykTransformCache& Shared();

 private:
  struct Entry {
    std::size_t hash;
    std::string profile;
    CmykRendering rendering;
    std::shared_ptr<const CmykTransform> transform;
  };

  const std::size_t capacity_;
  std::mutex mutex_;
  std::list<Entry> entries_;  // the most recently asked for first
};

}  // namespace kolvane
