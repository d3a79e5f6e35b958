/*
 * Gives a copy of an EXIF block with its orientation tag rewritten. An optional "Exif\0\0" header
 * is skipped, the byte order is taken from "II" or "MM", the TIFF magic 42 is checked, and the
 * first directory's 12-byte entries are scanned for tag 0x0112; the value is overwritten only when
 * that entry holds a single SHORT, and any missing or malformed piece gives nullopt.
 */
#include "engine/exif_orientation.h"

namespace kolvane {

namespace {

constexpr std::string_view kExifHeader{"Exif\0\0", 6};
constexpr std::string_view kLittleEndian = "II";
constexpr std::string_view kBigEndian = "MM";
constexpr std::uint16_t kTiffMagic = 42;
constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kShortType = 3;
constexpr std::size_t kTiffHeaderBytes = 8;
constexpr std::size_t kEntryBytes = 12;
constexpr std::size_t kValueOffsetInEntry = 8;  // a value of up to four bytes lies in the entry itself

// Reads and writes the TIFF structure's numbers in its byte order; every access is bounds-checked.
class TiffBytes {
 public:
  TiffBytes(std::string& bytes, std::size_t start, bool bigEndian)
      : bytes_(bytes), start_(start), bigEndian_(bigEndian) {}

  bool Holds(std::size_t offset, std::size_t count) const {
    // Compared by subtraction rather than offset + count, so a large offset read from the file
    // cannot wrap around; start_ never exceeds the size, being 6 only when the header is present.
    return offset <= bytes_.size() - start_ && count <= bytes_.size() - start_ - offset;
  }
  std::uint32_t Read(std::size_t offset, std::size_t count) const {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
      // Big-endian takes the bytes in order, little-endian from the last one first: "II" bytes 2A
      // 00 read as 42.
      const auto byte = static_cast<unsigned char>(bytes_[start_ + offset + (bigEndian_ ? i : count - 1 - i)]);
      value = (value << 8) | byte;
    }
    return value;
  }
  void Write16(std::size_t offset, std::uint16_t value) {
    const char high = static_cast<char>(value >> 8);
    const char low = static_cast<char>(value & 0xFF);
    bytes_[start_ + offset] = bigEndian_ ? high : low;
    bytes_[start_ + offset + 1] = bigEndian_ ? low : high;
  }

 private:
  std::string& bytes_;
  std::size_t start_;
  bool bigEndian_;
};

}  // namespace

std::optional<std::string> WithExifOrientation(std::string_view exif, std::uint16_t value) {
  std::string bytes(exif);
  const std::size_t start = exif.starts_with(kExifHeader) ? kExifHeader.size() : 0;
  const std::string_view order = exif.substr(start, kLittleEndian.size());
  if (order != kLittleEndian && order != kBigEndian) return std::nullopt;
  TiffBytes tiff(bytes, start, order == kBigEndian);
  if (!tiff.Holds(0, kTiffHeaderBytes) || tiff.Read(2, 2) != kTiffMagic) return std::nullopt;
  const std::size_t directory = tiff.Read(4, 4);
  if (!tiff.Holds(directory, 2)) return std::nullopt;
  const std::size_t entries = tiff.Read(directory, 2);
  // Each entry is bounds-checked before it is read, so an entry count larger than the data ends in
  // nullopt.
  for (std::size_t index = 0; index < entries; ++index) {
    const std::size_t entry = directory + 2 + index * kEntryBytes;
    if (!tiff.Holds(entry, kEntryBytes)) return std::nullopt;
    if (tiff.Read(entry, 2) != kOrientationTag) continue;
    if (tiff.Read(entry + 2, 2) != kShortType || tiff.Read(entry + 4, 4) != 1) return std::nullopt;
    tiff.Write16(entry + kValueOffsetInEntry, value);
    return bytes;
  }
  return std::nullopt;
}

}  // namespace kolvane
