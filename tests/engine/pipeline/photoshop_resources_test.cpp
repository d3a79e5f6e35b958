/*
 * Checks two editors of Photoshop image resource blocks against bytes built by hand.
 * IptcWithoutDatasets drops the listed datasets of IPTC record 2 only. EditedResources passes each
 * resource's data to a callback, which returns replacement bytes or nullopt to leave that resource
 * out. Both must give nullopt rather than a partial result when the input is malformed, and keep
 * zero bytes that pad the end.
 */
#include "engine/pipeline/photoshop_resources.h"

#include <gtest/gtest.h>

#include <array>

namespace kolvane {
namespace {

std::string Record(std::uint8_t record, std::uint8_t dataset, std::string_view value) {
  // An IPTC dataset: the 0x1C marker, the record and dataset numbers, then a two-byte big-endian
  // length whose high byte is 0 here, so values must stay under 256 bytes.
  return std::string{'\x1C', static_cast<char>(record), static_cast<char>(dataset), '\0',
                     static_cast<char>(value.size())} +
         std::string(value);
}

// A record whose length is given in four more bytes, as for values past 32 kB.
std::string LongRecord(std::uint8_t dataset, std::string_view value) {
  // Length word 0x8004: the high bit marks an extended length and 4 is the count of length bytes
  // that follow, of which only the last carries the size.
  return std::string{'\x1C', '\x02', static_cast<char>(dataset), '\x80', '\x04', '\0', '\0', '\0',
                     static_cast<char>(value.size())} +
         std::string(value);
}

std::string Resource(char id, std::string_view name, std::string_view data) {
  // 8BIM signature, a two-byte id with high byte 0x04, then the name as a length-prefixed string
  // padded so that length byte plus name is even; an empty name gives one length byte and one
  // zero.
  std::string resource = std::string("8BIM\x04", 5) + id + static_cast<char>(name.size()) + std::string(name);
  resource.append((1 + name.size()) % 2, '\0');
  // A four-byte big-endian size with only its low byte set, then the data, padded to even length:
  // "odd" is 3 bytes plus one zero.
  resource += std::string{'\0', '\0', '\0', static_cast<char>(data.size())} + std::string(data);
  return resource.append(data.size() % 2, '\0');
}

// Datasets 90 and 101, removed only when they sit in record 2; the same numbers in record 1 stay.
constexpr std::array<std::uint8_t, 2> kCityAndCountry = {90, 101};

TEST(PhotoshopResources, IptcLosesTheListedDatasetsOfTheApplicationRecordOnly) {
  const std::string author = Record(2, 80, "Ana");
  const struct {
    const char* what;
    std::string iptc;
    std::optional<std::string> expected;
  } cases[] = {
      {"city and country", Record(2, 90, "Lisboa") + author + Record(2, 101, "Portugal"), author},
      {"a long length", LongRecord(90, "Lisboa") + author, author},
      {"the same number in another record", Record(1, 90, "x") + author, Record(1, 90, "x") + author},
      {"zero bytes padding the end", author + Record(2, 90, "Porto") + std::string(3, '\0'),
       author + std::string(3, '\0')},
      {"a record running past the end", author + Record(2, 90, "Lisboa").substr(0, 8), std::nullopt},
      {"no tag marker", author + "junk", std::nullopt},
      {"a length of no bytes", std::string("\x1C\x02\x5A\x80\x00", 5), std::nullopt},
  };
  // Cut records, a missing 0x1C marker and a zero extended length all give nullopt, never a partly
  // cleaned block.
  for (const auto& c : cases) EXPECT_EQ(IptcWithoutDatasets(c.iptc, kCityAndCountry), c.expected) << c.what;
}

TEST(PhotoshopResources, EachResourceTakesItsEditedDataOrIsLeftOut) {
  const std::string iptc = Resource('\x04', "", "iptc");
  const std::string digest = Resource('\x25', "digest", "0123456789abcdef");
  const std::string resources = iptc + digest + Resource('\x0C', "x", "odd");
  auto edit = [](std::uint16_t id, std::string_view data) -> std::optional<std::string> {
    // Dropping the digest and growing the IPTC data by one byte means its padding and size field
    // must both be rewritten, as the expected bytes show.
    if (id == kIptcDigestResource) return std::nullopt;
    if (id == kIptcResource) return std::string(data) + "!";
    return std::string(data);
  };
  EXPECT_EQ(EditedResources(resources, edit), Resource('\x04', "", "iptc!") + Resource('\x0C', "x", "odd"));
  EXPECT_EQ(EditedResources(resources + std::string(4, '\0'), edit),
            Resource('\x04', "", "iptc!") + Resource('\x0C', "x", "odd") + std::string(4, '\0'));
  // The IPTC resource is 16 bytes (6 for signature and id, 2 for the empty name and its pad, 4 for
  // size, 4 for data), so a cut at 16, or at 16 plus the digest's size, falls between resources.
  for (std::size_t cut = 1; cut < resources.size(); ++cut) {
    const std::optional<std::string> edited = EditedResources(resources.substr(0, cut), edit);
    // A block cut within a resource is refused; but for the padding of the last, nothing is missing.
    const bool whole = cut == iptc.size() || cut == iptc.size() + digest.size() || cut == resources.size() - 1;
    EXPECT_EQ(edited.has_value(), whole) << "cut at " << cut;
  }
  // Without the 8BIM signature at the start, the whole block is refused.
  EXPECT_EQ(EditedResources("MSFT" + resources, edit), std::nullopt);
}

}  // namespace
}  // namespace kolvane
