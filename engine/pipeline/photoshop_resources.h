#pragma once
// Photoshop's image resources (the "8BIM" blocks a JPEG's APP13 marker carries after its
// "Photoshop 3.0" header, as the image library keeps them) and the IPTC-NAA records that resource
// 0x0404 holds. Both are outside input: every length is checked, and a block that cannot be
// walked to its end is not edited.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kolvane {

inline constexpr std::uint16_t kIptcResource = 0x0404;
inline constexpr std::uint16_t kIptcDigestResource = 0x0425;  // an MD5 of resource 0x0404
inline constexpr std::uint16_t kExifResource = 0x0422;
inline constexpr std::uint16_t kExifSecondResource = 0x0423;
inline constexpr std::uint16_t kXmpResource = 0x0424;

// The new data of the resource `id`, or nullopt to leave the resource out.
using ResourceEdit = std::function<std::optional<std::string>(std::uint16_t id, std::string_view data)>;

// The resources, each with the data `edit` gives it (its name and padding as they were). Nullopt
// when a resource's header or length runs past the block.
std::optional<std::string> EditedResources(std::string_view resources, const ResourceEdit& edit);

// The IPTC records without the datasets of the application record (2) whose numbers are listed;
// the zero bytes that pad the block's end are kept. Nullopt when a record is malformed.
std::optional<std::string> IptcWithoutDatasets(std::string_view iptc, std::span<const std::uint8_t> datasets);

}  // namespace kolvane
