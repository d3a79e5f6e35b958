/*
 * Checks WithExifOrientation, which rewrites the orientation value in an EXIF block's first
 * directory and returns the changed block. It returns std::nullopt when the block is malformed or
 * has no single-valued short orientation entry. Blocks built by MakeExif and big-endian blocks
 * without the "Exif\0\0" prefix are both accepted.
 */
#include "engine/decode/exif_orientation.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace kolvane {
namespace {

using test::MakeExif;

// The same directory as MakeExif's in the other byte order, without the APP1 header (as the
// library keeps the block of a WebP or a TIFF).
std::string BigEndianExifWithoutHeader(std::uint16_t orientation) {
  std::string exif("MM\0*\0\0\0\x08\0\x01", 10);
  exif += std::string("\x01\x12\0\x03\0\0\0\x01", 8);
  // The short value fills the first two bytes of the four-byte value field, high byte first.
  exif += {static_cast<char>(orientation >> 8), static_cast<char>(orientation & 0xFF), '\0', '\0'};
  // A zero next-directory offset ends the chain.
  return exif + std::string(4, '\0');
}

TEST(ExifOrientation, SetsTheTagOfTheFirstDirectoryAndNothingElse) {
  // Only the value changes: the result equals the block built for the new value.
  EXPECT_EQ(WithExifOrientation(MakeExif(6), kExifUpright), MakeExif(1));
  EXPECT_EQ(WithExifOrientation(MakeExif(1), 8), MakeExif(8));
  EXPECT_EQ(WithExifOrientation(BigEndianExifWithoutHeader(5), kExifUpright), BigEndianExifWithoutHeader(1));
}

TEST(ExifOrientation, ABlockWithoutTheTagOrBrokenIsLeftAlone) {
  const std::string good = MakeExif(6);
  const std::size_t directory = 6 + 8;     // after "Exif\0\0" and the TIFF header
  // 14 + 2 + 2 x 12 = 40, past the entry count and two earlier 12-byte entries.
  const std::size_t orientationEntry = directory + 2 + 2 * 12;
  auto changed = [&](std::size_t at, std::string bytes) { return std::string(good).replace(at, bytes.size(), bytes); };
  const struct {
    const char* what;
    std::string exif;
  } cases[] = {
      {"empty", ""},
      {"header only", std::string("Exif\0\0", 6)},
      {"unknown byte order", changed(6, "XX")},
      {"not a TIFF", changed(8, "\x2B")},
      {"cut inside the header", good.substr(0, 10)},
      {"directory beyond the end", changed(10, "\xFF\xFF\0\0")},
      {"cut inside the orientation entry", good.substr(0, orientationEntry + 10)},
      {"no orientation tag", changed(orientationEntry, "\x13\x01")},
      {"orientation of another type", changed(orientationEntry + 2, "\x04")},
      {"orientation with two values", changed(orientationEntry + 4, "\x02")},
  };
  for (const auto& c : cases) EXPECT_EQ(WithExifOrientation(c.exif, kExifUpright), std::nullopt) << c.what;
}

}  // namespace
}  // namespace kolvane
