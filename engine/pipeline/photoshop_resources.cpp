/*
 * Rebuilds the Photoshop resource block and the IPTC record list byte by byte, walking each from
 * its start. EditedResources hands every resource's id and data to the edit callback and writes
 * back what it returns with a fresh size and padding, dropping the resource when it returns
 * nullopt. IptcWithoutDatasets copies every record except the listed application datasets. Both
 * copy a trailing run of zero bytes as it is and give nullopt at the first length that runs past
 * the block.
 */
#include "engine/pipeline/photoshop_resources.h"

#include <algorithm>

namespace kolvane {

namespace {

// A resource: a signature, the id, a name (a length byte and the name, padded to an even size),
// the data's size, and the data padded to an even size.
constexpr std::string_view kSignatures[] = {"8BIM", "MeSa", "PHUT", "AgHg", "DCSR"};
constexpr std::size_t kSignatureBytes = 4;
constexpr std::size_t kIdBytes = 2;
constexpr std::size_t kSizeBytes = 4;

// A record: the tag marker, the record and dataset numbers, and the data's length in two bytes;
// with the top bit of those set, the low bits count the bytes of a longer length that follows.
constexpr char kTagMarker = 0x1C;
constexpr std::uint8_t kApplicationRecord = 2;
constexpr std::size_t kRecordHeaderBytes = 5;
constexpr std::uint32_t kExtendedLength = 0x8000;
constexpr std::size_t kMaxLengthBytes = 4;

// Reads up to four bytes most significant first: 01 02 gives 258.
std::uint32_t BigEndian(std::string_view bytes) {
  std::uint32_t value = 0;
  for (char byte : bytes) value = (value << 8) | static_cast<unsigned char>(byte);
  return value;
}

// The reverse, into `count` bytes: 258 in four bytes gives 00 00 01 02.
std::string BigEndianBytes(std::uint32_t value, std::size_t count) {
  std::string bytes(count, '\0');
  for (std::size_t i = 0; i < count; ++i) bytes[count - 1 - i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return bytes;
}

// Rounds up to even: 5 gives 6, and 6 stays 6.
std::size_t Padded(std::size_t size) { return size + size % 2; }

bool AllZero(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == '\0'; });
}

}  // namespace

std::optional<std::string> EditedResources(std::string_view resources, const ResourceEdit& edit) {
  std::string edited;
  for (std::size_t at = 0; at < resources.size();) {
    const std::string_view rest = resources.substr(at);
    if (AllZero(rest)) return edited.append(rest);
    const bool known = std::any_of(std::begin(kSignatures), std::end(kSignatures),
                                     [&](std::string_view s) { return rest.starts_with(s); });
    const std::size_t nameAt = kSignatureBytes + kIdBytes;
    if (!known || rest.size() <= nameAt) return std::nullopt;
    // The name's length byte and the name together are padded to even: an empty name takes 2
    // bytes, putting the size at 8; a 3-character name takes 4, putting it at 10.
    const std::size_t sizeAt = nameAt + Padded(1 + static_cast<unsigned char>(rest[nameAt]));
    if (rest.size() < sizeAt + kSizeBytes) return std::nullopt;
    const std::size_t dataAt = sizeAt + kSizeBytes;
    const std::uint32_t size = BigEndian(rest.substr(sizeAt, kSizeBytes));
    // The check above keeps rest.size() - dataAt from wrapping.
    if (size > rest.size() - dataAt) return std::nullopt;
    const auto id = static_cast<std::uint16_t>(BigEndian(rest.substr(kSignatureBytes, kIdBytes)));
    if (const std::optional<std::string> data = edit(id, rest.substr(dataAt, size))) {
      edited.append(rest.substr(0, sizeAt));
      edited.append(BigEndianBytes(static_cast<std::uint32_t>(data->size()), kSizeBytes));
      edited.append(*data).append(data->size() % 2, '\0');
    }
    // The minimum stops at the block's end when the last resource's padding byte is missing.
    at += std::min(rest.size(), dataAt + Padded(size));
  }
  return edited;
}

std::optional<std::string> IptcWithoutDatasets(std::string_view iptc, std::span<const std::uint8_t> datasets) {
  std::string kept;
  for (std::size_t at = 0; at < iptc.size();) {
    const std::string_view rest = iptc.substr(at);
    if (AllZero(rest)) return kept.append(rest);
    if (rest[0] != kTagMarker || rest.size() < kRecordHeaderBytes) return std::nullopt;
    std::size_t dataAt = kRecordHeaderBytes;
    std::uint64_t length = BigEndian(rest.substr(3, 2));
    if ((length & kExtendedLength) != 0) {
      // With the top bit set, the low bits give the count of length bytes: 0x8004 means four
      // follow.
      const std::size_t lengthBytes = length & ~kExtendedLength;
      if (lengthBytes == 0 || lengthBytes > kMaxLengthBytes || rest.size() < dataAt + lengthBytes) return std::nullopt;
      length = BigEndian(rest.substr(dataAt, lengthBytes));
      dataAt += lengthBytes;
    }
    if (length > rest.size() - dataAt) return std::nullopt;
    const std::size_t recordBytes = dataAt + static_cast<std::size_t>(length);
    const auto record = static_cast<std::uint8_t>(rest[1]);
    const auto dataset = static_cast<std::uint8_t>(rest[2]);
    // Datasets of other records are kept whatever their number.
    const bool dropped =
        record == kApplicationRecord && std::find(datasets.begin(), datasets.end(), dataset) != datasets.end();
    if (!dropped) kept.append(rest.substr(0, recordBytes));
    at += recordBytes;
  }
  return kept;
}

}  // namespace kolvane
