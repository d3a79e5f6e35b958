#pragma once
// A CMYK profile made by Little CMS for the tests of colour management.

#include <lcms2.h>

#include <string>

namespace kolvane::test {

// A CMYK output profile under which every ink mix is a neutral grey, the lighter the less ink
// (L* = 100 - `lightnessPerInk` x total ink): the red of the test picture (full magenta and
// yellow) is a mid grey through it at 25, while the library's plain formula gives red. Profiles of
// any lightness are of one size and differ only in their grid.
inline std::string GreyingCmykProfile(double lightnessPerInk = 25) {
  cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
  cmsSetProfileVersion(profile, 2.1);
  cmsSetDeviceClass(profile, cmsSigOutputClass);
  cmsSetColorSpace(profile, cmsSigCmykData);
  cmsSetPCS(profile, cmsSigLabData);
  cmsPipeline* lut = cmsPipelineAlloc(nullptr, 4, 3);
  cmsStage* grid = cmsStageAllocCLut16bit(nullptr, 2, 4, 3, nullptr);
  cmsStageSampleCLut16bit(
      grid,
      [](const cmsUInt16Number in[], cmsUInt16Number out[], void* perInk) -> cmsInt32Number {
        const double ink = (in[0] + in[1] + in[2] + in[3]) / 65535.0;
        const cmsCIELab grey{100 - *static_cast<double*>(perInk) * ink, 0, 0};
        cmsFloat2LabEncodedV2(out, &grey);
        return TRUE;
      },
      &lightnessPerInk, 0);
  cmsPipelineInsertStage(lut, cmsAT_END, grid);
  cmsWriteTag(profile, cmsSigAToB0Tag, lut);
  cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
  cmsPipelineFree(lut);
  cmsUInt32Number size = 0;
  cmsSaveProfileToMem(profile, nullptr, &size);
  std::string bytes(size, '\0');
  cmsSaveProfileToMem(profile, bytes.data(), &size);
  cmsCloseProfile(profile);
  return bytes;
}

}  // namespace kolvane::test
