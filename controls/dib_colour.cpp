// RGB and hue-lightness-saturation in 16-bit fixed point, and the palette substitutions built on
// them. Every division truncates; the rounding terms (+ d / 2, + 32767, + 5461) are part of the
// arithmetic, so the results match to the unit.
#include <algorithm>
#include <array>
#include <cstdint>

#include "controls/bitmap_effects.h"
#include "controls/dib_pixels.h"

namespace kolvane {
namespace {

constexpr int kFull = 65535;      // full scale of hue, lightness and saturation
constexpr int kHalf = 32767;      // lightness at and below which the lower saturation rule holds
constexpr int kSixth = 10922;     // one sixth of the hue circle
constexpr int kThird = 21845;     // one third
constexpr int kTwoThirds = 43690; // two thirds

// One channel of HlsToRgb, on the 0..65535 scale.
int HueToRgb(int p, int q, std::uint16_t h) {
  // Rising edge over the first sixth, rounded: with p = 0, q = 65535 and h = 5461, the channel is
  // (65535 * 5461 + 5461) / 10922 = 32768.
  if (h < kSixth) return p + ((q - p) * h + kSixth / 2) / kSixth;
  // Here kHalf stands for half the hue circle: the channel stays at q from one sixth to one half.
  if (h < kHalf) return q;
  // Falling edge, the mirror of the rising one, reaching p at two thirds; past that point the
  // channel stays at p.
  if (h < kTwoThirds) return p + ((q - p) * (kTwoThirds - h) + kSixth / 2) / kSixth;
  return p;
}

// Scales 0..65535 to 0..255 with rounding, in 64 bits: 65535 gives 255 and 32768 gives 128.
std::uint8_t ToByte(int channel) {
  return static_cast<std::uint8_t>((static_cast<std::int64_t>(channel) * 255 + kHalf) / kFull);
}

}  // namespace

Hls RgbToHls(ColorRef colour) {
  const int r = static_cast<int>(RedOf(colour));
  const int g = static_cast<int>(GreenOf(colour));
  const int b = static_cast<int>(BlueOf(colour));
  const int M = std::max({r, g, b});
  const int m = std::min({r, g, b});
  Hls hls;
  // Lightness is (M + m) / 2 rescaled from 0..255 to 0..65535 and rounded: (255, 0, 0) gives
  // 32768.
  hls.lightness = static_cast<std::uint16_t>(((M + m) * kFull + 255) / 510);
  // Equal channels are grey: the hue becomes kGreyHue and the saturation is left as Hls holds it.
  if (M == m) {
    hls.hue = kGreyHue;
    return hls;
  }
  const int d = M - m;
  // At or below half lightness, saturation is d / (M + m); above it, d / (510 - M - m). For (255,
  // 0, 0), lightness 32768 takes the upper rule, with spread 255, giving saturation 65535.
  const int spread = hls.lightness <= kHalf ? M + m : 510 - M - m;
  hls.saturation = static_cast<std::uint16_t>((d * kFull + spread / 2) / spread);
  // Each channel's distance from the maximum is measured in sixths of the circle. The hue adds the
  // top channel's offset (0, one third or two thirds) to the difference of the other two.
  const int rd = ((M - r) * kSixth + d / 2) / d;
  const int gd = ((M - g) * kSixth + d / 2) / d;
  const int bd = ((M - b) * kSixth + d / 2) / d;
  int hue;
  if (r == M)
    hue = bd - gd;
  else if (g == M)
    hue = rd - bd + kThird;
  else
    hue = gd - rd + kTwoThirds;
  // Negative hues wrap: (255, 0, 255) has r as maximum, bd = 0 and gd = 10922, so -10922 is stored
  // as 54614.
  hls.hue = static_cast<std::uint16_t>(hue);  // modulo 65536
  return hls;
}

ColorRef HlsToRgb(std::uint16_t hue, std::uint16_t lightness, std::uint16_t saturation) {
  const std::int64_t L = lightness;
  const std::int64_t S = saturation;
  if (S == 0) {
    // The grey path truncates without a rounding term: L = 32768 gives 127, where ToByte would
    // give 128.
    const auto grey = static_cast<unsigned>(L * 255 / kFull);
    return MakeColorRef(grey, grey, grey);
  }
  // q is the upper channel level: L * (1 + S) for dark colours and L + S - L * S for light ones,
  // rounded on the 0..65535 scale. p mirrors q about L.
  const std::int64_t q =
      L <= kHalf ? (L * (kFull + S) + kHalf) / kFull : L + S - (L * S + kHalf) / kFull;
  const std::int64_t p = 2 * L - q;
  const auto channel = [&](int shift) {
    return ToByte(HueToRgb(static_cast<int>(p), static_cast<int>(q),
                           static_cast<std::uint16_t>(hue + shift)));
  };
  // Red reads the hue one third ahead and blue one third behind; the uint16_t cast wraps the
  // shifted hue around the circle.
  return MakeColorRef(channel(kThird), channel(0), channel(-kThird));
}

ColorRef AdjustLightness(int amount, ColorRef colour) {
  const Hls hls = RgbToHls(colour);
  // The amount is in thousandths of full lightness: 100 shifts it by 6553. The sum is then clamped
  // to 0..65535, and saturation is capped at kHalf.
  const long long shift = static_cast<long long>(amount) * kFull / 1000;
  const auto lightness = static_cast<std::uint16_t>(std::clamp<long long>(hls.lightness + shift, 0, kFull));
  const auto saturation = std::min<std::uint16_t>(hls.saturation, kHalf);
  return HlsToRgb(hls.hue, lightness, saturation);
}

namespace {

constexpr int kPaletteEntryBytes = 4;
constexpr int kReserved = 3;

void StoreEntry(std::uint8_t* entry, ColorRef colour) {
  entry[kBlue] = static_cast<std::uint8_t>(BlueOf(colour));
  entry[kGreen] = static_cast<std::uint8_t>(GreenOf(colour));
  entry[kRed] = static_cast<std::uint8_t>(RedOf(colour));
}

void UseSystem3DColours(std::span<std::uint8_t> entries, const ThreeDColours& colours) {
  // Stored colours, all four bytes (reserved 0), in the order they are tried.
  const std::array<std::pair<std::uint32_t, ColorRef>, 4> substitutions = {{
      {0x000000u, colours.buttonText},
      {0x808080u, colours.buttonShadow},
      {0xC0C0C0u, colours.buttonFace},
      {0xFFFFFFu, colours.buttonHighlight},
  }};
  // The loop walks whole 4-byte entries only; a trailing partial entry is left alone.
  for (std::size_t i = 0; i + kPaletteEntryBytes <= entries.size(); i += kPaletteEntryBytes) {
    std::uint8_t* entry = &entries[i];
    // The reserved byte is part of the compared value, so an entry can match only when that byte
    // is zero.
    const std::uint32_t stored = entry[kBlue] | (entry[kGreen] << 8) | (entry[kRed] << 16) |
                                 (static_cast<std::uint32_t>(entry[kReserved]) << 24);
    for (const auto& [value, system] : substitutions) {
      if (stored != value) continue;
      StoreEntry(entry, system);
      entry[kReserved] = 0;
      break;
    }
  }
}

void TintGreys(std::span<std::uint8_t> entries, ColorRef highlight) {
  const Hls tint = RgbToHls(highlight);
  for (std::size_t i = 0; i + kPaletteEntryBytes <= entries.size(); i += kPaletteEntryBytes) {
    std::uint8_t* entry = &entries[i];
    const std::uint8_t v = entry[kBlue];
    if (entry[kGreen] != v || entry[kRed] != v) continue;
    // v * 257 spreads 0..255 over 0..65535 (255 * 257 = 65535). Each grey keeps its lightness and
    // takes the hue and saturation of the highlight colour.
    StoreEntry(entry, HlsToRgb(tint.hue, static_cast<std::uint16_t>(v * 257), tint.saturation));
  }
}

}  // namespace

void SubstitutePalette(std::span<std::uint8_t> entries, ResourceColourMode mode,
                       const ThreeDColours& colours) {
  switch (mode) {
    case ResourceColoursSystem3D:
      UseSystem3DColours(entries, colours);
      break;
    case ResourceColoursTintGreys:
      TintGreys(entries, colours.buttonHighlight);
      break;
    // The entries are left as they are.
    case ResourceColoursAsStored:
      break;
  }
}

}  // namespace kolvane
