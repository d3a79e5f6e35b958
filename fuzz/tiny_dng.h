#pragma once
// Writes small DNG files by hand (DNG is TIFF): a Bayer (RGGB) sensor picture of 16-bit samples,
// uncompressed, with the tags LibRaw needs to develop it. The colour matrix makes the camera's RGB
// linear sRGB and the white balance neutral, so that a patch developed comes out in its own hue.
// The RAW reader's tests and the seeds of its fuzz target are made with it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kolvane::tinydng {

struct Rgb {
  std::uint16_t r, g, b;  // linear, up to kWhiteLevel
};

inline constexpr std::uint16_t kWhiteLevel = 4095;

// The colour of the sensor picture at (x, y), stored as it is (before the orientation is applied).
using Scene = std::function<Rgb(std::uint32_t x, std::uint32_t y)>;

namespace detail {

inline void Put16(std::string& out, std::uint32_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>(value >> 8 & 0xFF));
}
inline void Put32(std::string& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

enum Type : std::uint16_t { kByte = 1, kAscii = 2, kShort = 3, kLong = 4, kRational = 5, kSRational = 10 };

struct Entry {
  std::uint16_t tag;
  Type type;
  std::uint32_t count;
  std::string data;  // the value's bytes, little-endian
};

inline std::size_t TypeSize(Type type) {
  switch (type) {
    case kByte:
    case kAscii: return 1;
    case kShort: return 2;
    case kLong: return 4;
    case kRational:
    case kSRational: return 8;
  }
  return 1;
}

inline Entry Shorts(std::uint16_t tag, std::vector<std::uint32_t> values) {
  Entry entry{tag, kShort, static_cast<std::uint32_t>(values.size()), {}};
  for (std::uint32_t value : values) Put16(entry.data, value);
  return entry;
}
inline Entry Long(std::uint16_t tag, std::uint32_t value) {
  Entry entry{tag, kLong, 1, {}};
  Put32(entry.data, value);
  return entry;
}
inline Entry Bytes(std::uint16_t tag, std::vector<std::uint8_t> values) {
  return {tag, kByte, static_cast<std::uint32_t>(values.size()), std::string(values.begin(), values.end())};
}
inline Entry Ascii(std::uint16_t tag, const std::string& text) {
  return {tag, kAscii, static_cast<std::uint32_t>(text.size() + 1), text + '\0'};
}
// Rationals as thousandths.
inline Entry Rationals(std::uint16_t tag, Type type, std::vector<double> values) {
  Entry entry{tag, type, static_cast<std::uint32_t>(values.size()), {}};
  for (double value : values) {
    Put32(entry.data, static_cast<std::uint32_t>(static_cast<std::int32_t>(value * 1000 + (value < 0 ? -0.5 : 0.5))));
    Put32(entry.data, 1000);
  }
  return entry;
}

}  // namespace detail

// A DNG of `width` x `height` sensor pixels (even sides) showing `scene`, with the TIFF
// orientation `orientation` (1 to 8) as the camera recorded it.
inline std::string Write(std::uint32_t width, std::uint32_t height, const Scene& scene, int orientation = 1) {
  using namespace detail;
  std::string pixels;
  pixels.reserve(std::size_t{width} * height * 2);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      // RGGB: red at even rows and columns, blue at odd ones, green between. Each 2 x 2 cell shows
      // the colour at its top left, so that a patch's edge falls between cells.
      const Rgb colour = scene(x & ~1u, y & ~1u);
      const bool evenRow = y % 2 == 0, evenColumn = x % 2 == 0;
      Put16(pixels, evenRow && evenColumn ? colour.r : !evenRow && !evenColumn ? colour.b : colour.g);
    }
  }
  // XYZ (D65) to linear sRGB: the camera sees in sRGB's primaries.
  const std::vector<double> xyzToSrgb = {3.2406, -1.5372, -0.4986, -0.9689, 1.8758, 0.0415, 0.0557, -0.2040, 1.0570};
  std::vector<Entry> entries = {
      Long(254, 0),                                   // NewSubFileType: the main picture
      Long(256, width), Long(257, height),            // ImageWidth, ImageLength
      Shorts(258, {16}), Shorts(259, {1}),            // BitsPerSample, Compression: none
      Shorts(262, {32803}),                           // PhotometricInterpretation: CFA
      Ascii(271, "Kolvane"), Ascii(272, "Test Sensor"),  // Make, Model
      Long(273, 0),                                   // StripOffsets, set below
      Shorts(274, {static_cast<std::uint32_t>(orientation)}),
      Shorts(277, {1}), Long(278, height),            // SamplesPerPixel, RowsPerStrip
      Long(279, static_cast<std::uint32_t>(pixels.size())),  // StripByteCounts
      Shorts(284, {1}),                               // PlanarConfiguration: chunky
      Shorts(33421, {2, 2}), Bytes(33422, {0, 1, 1, 2}),  // CFARepeatPatternDim, CFAPattern: RGGB
      Bytes(50706, {1, 4, 0, 0}),                     // DNGVersion
      Ascii(50708, "Kolvane Test Sensor"),            // UniqueCameraModel
      Shorts(50714, {0}), Shorts(50717, {kWhiteLevel}),  // BlackLevel, WhiteLevel
      Rationals(50721, kSRational, xyzToSrgb),        // ColorMatrix1
      Rationals(50728, kRational, {1, 1, 1}),         // AsShotNeutral: the camera's white balance
      Shorts(50778, {21}),                            // CalibrationIlluminant1: D65
  };
  constexpr std::uint32_t kHeader = 8;
  const std::uint32_t ifdSize = 2 + 12 * static_cast<std::uint32_t>(entries.size()) + 4;
  // Values longer than 4 bytes follow the directory, then the pixels.
  std::uint32_t extraAt = kHeader + ifdSize;
  std::uint32_t extraSize = 0;
  for (const Entry& entry : entries) {
    if (entry.data.size() > 4) extraSize += static_cast<std::uint32_t>(entry.data.size() + entry.data.size() % 2);
  }
  const std::uint32_t pixelsAt = extraAt + extraSize;
  for (Entry& entry : entries) {
    if (entry.tag == 273) {
      entry.data.clear();
      Put32(entry.data, pixelsAt);
    }
  }
  std::string out = "II";
  Put16(out, 42);
  Put32(out, kHeader);
  std::string extra;
  Put16(out, static_cast<std::uint32_t>(entries.size()));
  for (const Entry& entry : entries) {
    Put16(out, entry.tag);
    Put16(out, entry.type);
    Put32(out, entry.count);
    if (entry.data.size() <= 4) {
      out += entry.data;
      out.append(4 - entry.data.size(), '\0');
    } else {
      Put32(out, extraAt + static_cast<std::uint32_t>(extra.size()));
      extra += entry.data;
      if (extra.size() % 2) extra.push_back('\0');
    }
  }
  Put32(out, 0);  // no further directory
  return out + extra + pixels;
}

}  // namespace kolvane::tinydng
