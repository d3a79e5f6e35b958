#include "engine/decode/cmyk_transform_cache.h"

#include <functional>

namespace kolvane {

namespace {

// Profiles of a run are few (one per workflow); each transform holds a grid of about 1.7 MB.
constexpr std::size_t kSharedProfiles = 4;

}  // namespace

CmykTransformCache::CmykTransformCache(std::size_t capacity) : capacity_(capacity) {}

std::shared_ptr<const CmykTransform> CmykTransformCache::Find(std::string_view profile, CmykRendering rendering) {
  const std::size_t hash = std::hash<std::string_view>{}(profile);
  const std::lock_guard lock(mutex_);
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (it->hash == hash && it->rendering == rendering && it->profile == profile) {
      entries_.splice(entries_.begin(), entries_, it);
      return it->transform;
    }
  }
  // Built while the lock is held: the workers that want the same profile wait for this build
  // rather than making their own.
  entries_.push_front(Entry{hash, std::string(profile), rendering, CmykTransform::Build(profile, rendering)});
  if (entries_.size() > capacity_) entries_.pop_back();
  return entries_.front().transform;
}

CmykTransformCache& CmykTransformCache::Shared() {
  static CmykTransformCache cache(kSharedProfiles);
  return cache;
}

}  // namespace kolvane
