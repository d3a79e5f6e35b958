/*
 * Picture sizes in unsigned pixels and positions in signed 64-bit coordinates, each compared
 * member by member.
 */
#pragma once

#include <cstdint>

namespace kolvane {

struct Size {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const Size&) const = default;
};

struct Point {
  std::int64_t x = 0;
  std::int64_t y = 0;
  bool operator==(const Point&) const = default;
};

}  // namespace kolvane
