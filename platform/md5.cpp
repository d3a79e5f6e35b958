/*
 * Computes an MD5 digest with nettle in one pass over the bytes and formats it as lower-case
 * hexadecimal.
 */
#include "platform/md5.h"

#include <nettle/md5.h>

namespace kolvane {

std::array<std::uint8_t, 16> Md5(std::string_view bytes) {
  md5_ctx context;
  md5_init(&context);
  md5_update(&context, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
  std::array<std::uint8_t, 16> digest{};
  md5_digest(&context, digest.size(), digest.data());
  return digest;
}

std::string Md5Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const std::uint8_t byte : Md5(bytes)) {
    // High nibble first, so byte 0xa5 gives "a5".
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0xf];
  }
  return hex;
}

}  // namespace kolvane
