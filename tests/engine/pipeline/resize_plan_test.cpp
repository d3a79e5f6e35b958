/*
 * Pins down the size arithmetic of resizing. FitToBox turns a box and flag into a target size.
 * PlanResize turns the resize settings and an image size into an optional scale and an optional
 * crop rectangle cut from the scaled image. PreviewSize fits an image into the preview box. The
 * cases fix the rounding direction, which mode wins when several are ticked, and when nothing is
 * planned. They also check that extreme or negative settings still give sides of at least 1 and
 * crop offsets of at least 0.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/pipeline/fit_rule.h"
#include "engine/pipeline/resize_plan.h"

namespace kolvane {
namespace {

// An expected nullopt means the box yields no size at all.
struct FitCase {
  const char* name;
  Size image;
  Box box;
  std::optional<Size> expected;
};

TEST(FitRule, TurnsBoxesIntoSizes) {
  const FitCase cases[] = {
      {"fit keeps aspect", {1600, 1200}, {800, 800, FitFlag::None}, Size{800, 600}},
      {"fit enlarges", {100, 50}, {400, 400, FitFlag::None}, Size{400, 200}},
      {"only-shrink never enlarges", {640, 480}, {800, 600, FitFlag::OnlyShrink}, Size{640, 480}},
      {"only-shrink shrinks", {1600, 1200}, {800, 800, FitFlag::OnlyShrink}, Size{800, 600}},
      {"exact ignores aspect", {1000, 1000}, {800, 600, FitFlag::Exact}, Size{800, 600}},
      {"width only", {1000, 500}, {100, 0, FitFlag::None}, Size{100, 50}},
      {"empty box", {1000, 500}, {0, 300, FitFlag::None}, std::nullopt},
      {"a side never below 1", {10000, 10}, {100, 100, FitFlag::None}, Size{100, 1}},
  };
  // A zero width with a nonzero height gives no size, while width 100 with height 0 fits by width
  // alone. A 10000 x 10 image fitted to width 100 would come out 0.1 high, which is held to 1.
  for (const FitCase& c : cases) EXPECT_EQ(FitToBox(c.image, c.box), c.expected) << c.name;
}

// Turns resizing on with the given ticks and sides; the modes keep ResizeGroup's defaults until
// Mode sets them.
ResizeGroup Resize(bool width, int w, bool height, int h) {
  ResizeGroup r;
  r.EnableResize = true;
  r.EnableWidth = width;
  r.Width = w;
  r.EnableHeight = height;
  r.Height = h;
  return r;
}

// Sets the three modes independently, so a case can tick several at once to show which one wins.
ResizeGroup Mode(ResizeGroup r, bool nothing, bool crop, bool stretch, int anchor = AnchorLeftTop) {
  r.DoNothing = nothing;
  r.DoCrop = crop;
  r.DoStretch = stretch;
  r.CropAnchor = anchor;
  return r;
}

struct PlanCase {
  const char* name;
  ResizeGroup resize;
  Size image;
  std::optional<Size> scaleTo;
  // The crop is in the coordinates of the scaled image, taken after scaleTo is applied.
  std::optional<CropRect> crop;
};

TEST(ResizePlan, FollowsTheResizeSettings) {
  ResizeGroup off;
  // Height only, 100 x 117 to height 600: the box width 100 * 600 / 117 = 512.8 rounds down to
  // 512, and fitting into that width gives 512 * 117 / 100 = 599.04, so 512 x 599 rather than 513
  // x 600.
  const PlanCase cases[] = {
      {"resize off", off, {1600, 1200}, std::nullopt, std::nullopt},
      {"height only rounds the box down", Resize(false, 0, true, 600), {100, 117}, Size{512, 599}, std::nullopt},
      {"height only, exact ratio", Resize(false, 0, true, 600), {1600, 1200}, Size{800, 600}, std::nullopt},
      {"neither ticked behaves as height", Resize(false, 0, false, 600), {1600, 1200}, Size{800, 600}, std::nullopt},
      {"height 0 leaves the size", Resize(false, 0, true, 0), {1600, 1200}, std::nullopt, std::nullopt},
      {"computed width 0 leaves the size", Resize(false, 0, true, 1), {10, 1000}, std::nullopt, std::nullopt},
      {"width only rounds the box down", Resize(true, 600, false, 0), {117, 100}, Size{599, 512}, std::nullopt},
      {"width only, box without height", Resize(true, 5, false, 0), {1000, 10}, Size{5, 1}, std::nullopt},
      {"nothing: never enlarged", Mode(Resize(true, 800, true, 600), true, false, false), {640, 480},
       Size{640, 480}, std::nullopt},
      {"nothing: fitted", Mode(Resize(true, 800, true, 800), true, false, false), {1600, 1200}, Size{800, 600},
       std::nullopt},
      {"nothing: width 0", Mode(Resize(true, 0, true, 600), true, false, false), {1600, 1200}, std::nullopt,
       std::nullopt},
      {"nothing: height 0 fits the width", Mode(Resize(true, 800, true, 0), true, false, false), {1600, 1200},
       Size{800, 600}, std::nullopt},
      {"nothing wins over crop", Mode(Resize(true, 800, true, 800), true, true, false), {1600, 1200},
       Size{800, 600}, std::nullopt},
      {"stretch", Mode(Resize(true, 800, true, 600), false, false, true), {1000, 1000}, Size{800, 600},
       std::nullopt},
      {"stretch with a 0 side", Mode(Resize(true, 800, true, 0), false, false, true), {1000, 1000}, std::nullopt,
       std::nullopt},
      {"no mode", Mode(Resize(true, 800, true, 600), false, false, false), {1000, 1000}, std::nullopt,
       std::nullopt},
      {"crop center", Mode(Resize(true, 800, true, 800), false, true, false, AnchorCenter), {1600, 1200},
       Size{1066, 800}, CropRect{{133, 0}, {800, 800}}},
      {"crop left top", Mode(Resize(true, 800, true, 600), false, true, false, AnchorLeftTop), {1200, 1600},
       Size{800, 1066}, CropRect{{0, 0}, {800, 600}}},
      {"crop center portrait", Mode(Resize(true, 800, true, 600), false, true, false, AnchorCenter), {1200, 1600},
       Size{800, 1066}, CropRect{{0, 233}, {800, 600}}},
      {"crop center, an odd room rounds down", Mode(Resize(true, 800, true, 800), false, true, false, AnchorCenter),
       {1601, 1200}, Size{1067, 800}, CropRect{{133, 0}, {800, 800}}},
      {"crop right bottom", Mode(Resize(true, 800, true, 600), false, true, false, AnchorRightBottom),
       {1200, 1600}, Size{800, 1066}, CropRect{{0, 466}, {800, 600}}},
      {"crop without anchor scales only", Mode(Resize(true, 800, true, 600), false, true, false, kNoListEntry),
       {1200, 1600}, Size{800, 1066}, std::nullopt},
      {"crop with a 0 side", Mode(Resize(true, 0, true, 600), false, true, false), {1200, 1600}, std::nullopt,
       std::nullopt},
      {"negative sizes from a file count as 0", Mode(Resize(true, -5, true, -5), false, false, true),
       {1000, 1000}, std::nullopt, std::nullopt},
  };
  // Crop cases cover the box first. 1600 x 1200 into 800 x 800 scales by 800/1200 to 1066 x 800,
  // and the centre anchor offsets x by (1066 - 800) / 2 = 133. With 1601 columns the scale gives
  // 1067, and half of 267 also rounds down to 133.
  for (const PlanCase& c : cases) {
    const ResizePlan plan = PlanResize(c.resize, c.image);
    EXPECT_EQ(plan.scaleTo, c.scaleTo) << c.name;
    EXPECT_EQ(plan.crop, c.crop) << c.name;
  }
}

TEST(ResizePlan, CropOffsetsStayInsideAShortScale) {
  // 3 x 1000 to 2 x 700: the cover comes out 2 x 666, shorter than the crop; offsets bound at 0.
  const ResizePlan plan =
      PlanResize(Mode(Resize(true, 2, true, 700), false, true, false, AnchorRightBottom), Size{3, 1000});
  // A right-bottom anchor would put y at 666 - 700 = -34 without the bound; the crop stays in the
  // plan, only clamped.
  ASSERT_TRUE(plan.crop);
  EXPECT_GE(plan.crop->origin.x, 0);
  EXPECT_GE(plan.crop->origin.y, 0);
}

// Only a settings file gives sizes beyond the panel's range; they must still give a defined plan
// (under the sanitizers, no out-of-range float-to-integer cast). Sides too large for 32 bits are
// held to the largest one; the image library then refuses the scale as too large.
TEST(ResizePlan, SizesBeyondThePanelGiveDefinedPlans) {
  // For the first case, 1 x 1000 fitted to width kIntMax needs a height of about 2.1e12. That is
  // held to kLargest, and the width is computed back from it as kLargest / 1000 = 4294967.
  constexpr int kIntMax = std::numeric_limits<int>::max();
  constexpr std::uint32_t kLargest = std::numeric_limits<std::uint32_t>::max();
  const PlanCase cases[] = {
      {"width only, tall image", Resize(true, kIntMax, false, 0), {1, 1000}, Size{4294967, kLargest}, std::nullopt},
      {"height only, wide image", Resize(false, 0, true, kIntMax), {1000, 1}, Size{kLargest, 4294967}, std::nullopt},
      {"crop to a strip", Mode(Resize(true, kIntMax, true, 1), false, true, false), {1, 1000},
       Size{4294967, kLargest}, CropRect{{0, 0}, {std::uint32_t(kIntMax), 1}}},
  };
  for (const PlanCase& c : cases) {
    const ResizePlan plan = PlanResize(c.resize, c.image);
    EXPECT_EQ(plan.scaleTo, c.scaleTo) << c.name;
    EXPECT_EQ(plan.crop, c.crop) << c.name;
  }
  // A 1 x 2 image fitted to width kLargest asks for height 2 * kLargest, which is held to kLargest
  // as well.
  EXPECT_EQ(FitToBox({1, 2}, {kLargest, 0, FitFlag::None}), (Size{kLargest, kLargest}));

  // Every mode over extreme values and image shapes: sides are never 0 and offsets never negative.
  const int values[] = {std::numeric_limits<int>::min(), -1, 0, 1, 10001, 65536, kIntMax};
  const Size images[] = {{1, 1}, {1, 65535}, {65535, 1}, {65535, 65535}};
  for (int w : values) {
    for (int h : values) {
      for (const Size image : images) {
        const ResizeGroup both = Resize(true, w, true, h);
        // Nothing, crop at two anchors, stretch, height only and width only. In the last two, the
        // unticked side still carries a value.
        const ResizeGroup modes[] = {
            Mode(both, true, false, false),
            Mode(both, false, true, false, AnchorCenter),
            Mode(both, false, true, false, AnchorRightBottom),
            Mode(both, false, false, true),
            Resize(false, w, true, h),
            Resize(true, w, false, h),
        };
        for (const ResizeGroup& resize : modes) {
          const ResizePlan plan = PlanResize(resize, image);
          // A plan may leave either part out, so only the parts that are present are checked.
          if (plan.scaleTo) {
            EXPECT_TRUE(plan.scaleTo->width >= 1 && plan.scaleTo->height >= 1);
          }
          if (plan.crop) {
            EXPECT_TRUE(plan.crop->origin.x >= 0 && plan.crop->origin.y >= 0);
          }
        }
      }
    }
  }
}

// Unlike only-shrink, PreviewSize enlarges. 1200 x 1600 into 200 x 150 is limited by height,
// giving 1200 * 150 / 1600 = 112.5, rounded down to 112. A 0 x 0 box gives no size.
TEST(PreviewSize, FitsTheBoxBothWays) {
  EXPECT_EQ(PreviewSize({1600, 1200}, {200, 150}), (Size{200, 150}));
  EXPECT_EQ(PreviewSize({1200, 1600}, {200, 150}), (Size{112, 150}));
  EXPECT_EQ(PreviewSize({50, 25}, {200, 150}), (Size{200, 100}));  // enlarged to the box
  EXPECT_EQ(PreviewSize({50, 25}, {0, 0}), std::nullopt);
}

}  // namespace
}  // namespace kolvane
