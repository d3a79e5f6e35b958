#include "engine/decode/cmyk_transform.h"

#include <lcms2.h>

namespace kolvane {

namespace {

// A grid of 23 points a side for four inputs, as the image library asks Little CMS for: at most 15
// levels of 255 from the exact colours on twelve press photographs (mean 0.15), 19 over the whole
// sRGB cube, built in about 0.1 s. A finer grid (33) halves the mean but takes four times as long
// to build, and the largest differences stay where clipped colours meet at the gamut's edge.
// No one-pixel cache: the transform is shared between threads.
constexpr cmsUInt32Number kTransformFlags = cmsFLAGS_HIGHRESPRECALC | cmsFLAGS_NOCACHE;

void IgnoreError(cmsContext, cmsUInt32Number, const char*) {}

}  // namespace

std::unique_ptr<CmykTransform> CmykTransform::Build(std::string_view profile, CmykRendering rendering) {
  cmsContext context = cmsCreateContext(nullptr, nullptr);
  if (context == nullptr) return nullptr;
  // A profile Little CMS cannot read is an outcome here, not a message.
  cmsSetLogErrorHandlerTHR(context, IgnoreError);
  cmsHPROFILE cmyk =
      cmsOpenProfileFromMemTHR(context, profile.data(), static_cast<cmsUInt32Number>(profile.size()));
  cmsHPROFILE srgb = cmsCreate_sRGBProfileTHR(context);
  cmsHTRANSFORM transform = nullptr;
  if (cmyk != nullptr && srgb != nullptr && cmsGetColorSpace(cmyk) == cmsSigCmykData) {
    const cmsUInt32Number flags =
        kTransformFlags | (rendering.blackPointCompensation ? cmsFLAGS_BLACKPOINTCOMPENSATION : 0);
    transform = cmsCreateTransformTHR(context, cmyk, TYPE_CMYK_16, srgb, TYPE_RGB_16, rendering.intent, flags);
  }
  if (cmyk != nullptr) cmsCloseProfile(cmyk);
  if (srgb != nullptr) cmsCloseProfile(srgb);
  if (transform == nullptr) {
    cmsDeleteContext(context);
    return nullptr;
  }
  return std::unique_ptr<CmykTransform>(new CmykTransform(context, transform));
}

CmykTransform::~CmykTransform() {
  cmsDeleteTransform(static_cast<cmsHTRANSFORM>(transform_));
  cmsDeleteContext(static_cast<cmsContext>(context_));
}

void CmykTransform::Apply(const std::uint16_t* cmyk, std::uint16_t* rgb, std::size_t pixels) const {
  cmsDoTransform(static_cast<cmsHTRANSFORM>(transform_), cmyk, rgb, static_cast<cmsUInt32Number>(pixels));
}

}  // namespace kolvane
