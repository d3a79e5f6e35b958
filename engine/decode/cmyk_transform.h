#pragma once
// A CMYK profile's move into sRGB as Little CMS precalculates it: a grid of the profile's colours
// sampled once, interpolated for every pixel. Within a few levels of 255 of evaluating the profile
// exactly for each pixel (the gamut's edge, where the grid's cells straddle clipped colours, is
// where it is farthest), at a fraction of the cost.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace kolvane {

// How the profile's colours are mapped into sRGB's: the ICC rendering intent (Little CMS's
// INTENT_ numbers) and whether black points are matched.
struct CmykRendering {
  unsigned intent = 0;  // INTENT_PERCEPTUAL
  bool blackPointCompensation = false;

  friend bool operator==(const CmykRendering&, const CmykRendering&) = default;
};

class CmykTransform {
 public:
  // Empty when Little CMS cannot use `profile` as a CMYK input profile.
  static std::unique_ptr<CmykTransform> Build(std::string_view profile, CmykRendering rendering);
  ~CmykTransform();
  CmykTransform(const CmykTransform&) = delete;
  CmykTransform& operator=(const CmykTransform&) = delete;

  // `pixels` pixels of C, M, Y and K in 16 bits (0 = no ink) into R, G and B in 16 bits, sRGB
  // encoded. Safe to call from several threads at once.
  void Apply(const std::uint16_t* cmyk, std::uint16_t* rgb, std::size_t pixels) const;

 private:
  CmykTransform(void* context, void* transform) : context_(context), transform_(transform) {}
  void* context_;    // cmsContext: the transform's own, so that its errors reach no one else's handler
  void* transform_;  // cmsHTRANSFORM
};

}  // namespace kolvane
