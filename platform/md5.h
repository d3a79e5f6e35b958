#pragma once
// MD5 digests, for names that other programs derive the same way (the thumbnail cache's file
// names). Not for anything that needs to resist an attacker.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kolvane {

std::array<std::uint8_t, 16> Md5(std::string_view bytes);
// The digest as 32 lower-case hexadecimal digits.
std::string Md5Hex(std::string_view bytes);

}  // namespace kolvane
