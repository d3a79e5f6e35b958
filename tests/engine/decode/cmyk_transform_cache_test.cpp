// The CMYK transforms kept by profile: one build per profile and rendering, a bound on how many are
// kept, and one transform used by several threads at once.

#include "engine/decode/cmyk_transform_cache.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <array>
#include <cstdint>
#include <thread>
#include <vector>

#include "greying_cmyk_profile.h"

namespace kolvane {
namespace {

using TransformHandle = std::shared_ptr<const CmykTransform>;

TEST(CmykTransformCache, BuildsEachProfileOnceAndKeepsTheMostRecentlyAskedFor) {
  const std::string darker = test::GreyingCmykProfile(25), lighter = test::GreyingCmykProfile(10),
                    lightest = test::GreyingCmykProfile(5);
  const CmykRendering perceptual, relative{INTENT_RELATIVE_COLORIMETRIC, false};
  CmykTransformCache cache(2);

  const TransformHandle first = cache.Find(darker, perceptual);
  ASSERT_TRUE(first);
  EXPECT_EQ(cache.Find(darker, perceptual), first);
  EXPECT_NE(cache.Find(darker, relative), first);
  // Asked for again, the darker profile is the most recent; the relative one is the oldest and
  // leaves for the lighter profile, then the darker one leaves for the lightest.
  EXPECT_EQ(cache.Find(darker, perceptual), first);
  EXPECT_NE(cache.Find(lighter, perceptual), first);
  EXPECT_EQ(cache.Find(darker, perceptual), first);
  cache.Find(lighter, perceptual);
  cache.Find(lightest, perceptual);
  EXPECT_NE(cache.Find(darker, perceptual), first);
}

TEST(CmykTransformCache, AProfileLittleCmsCannotUseGivesNoTransform) {
  CmykTransformCache cache(2);
  EXPECT_FALSE(cache.Find(test::GreyingCmykProfile().substr(0, 128), CmykRendering{}));
  EXPECT_FALSE(cache.Find("not a profile", CmykRendering{}));
}

// Workers converting side by side ask for one profile at once: they share one transform and it
// gives each of them the same colours.
TEST(CmykTransformCache, WorkersShareOneTransform) {
  constexpr int kWorkers = 4;
  constexpr std::size_t kPixels = 4096;
  const std::string profile = test::GreyingCmykProfile();
  CmykTransformCache cache(2);
  std::vector<std::uint16_t> cmyk(kPixels * 4);
  for (std::size_t i = 0; i < cmyk.size(); ++i) cmyk[i] = static_cast<std::uint16_t>(i * 7919);

  std::array<TransformHandle, kWorkers> found;
  std::array<std::vector<std::uint16_t>, kWorkers> rgb;
  std::vector<std::thread> workers;
  for (int w = 0; w < kWorkers; ++w) {
    workers.emplace_back([&, w] {
      found[w] = cache.Find(profile, CmykRendering{});
      rgb[w].resize(kPixels * 3);
      if (found[w]) found[w]->Apply(cmyk.data(), rgb[w].data(), kPixels);
    });
  }
  for (std::thread& worker : workers) worker.join();
  ASSERT_TRUE(found[0]);
  for (int w = 1; w < kWorkers; ++w) {
    EXPECT_EQ(found[w], found[0]);
    EXPECT_EQ(rgb[w], rgb[0]);
  }
}

}  // namespace
}  // namespace kolvane
