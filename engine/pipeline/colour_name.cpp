/*
 * Parses a user's colour text into a ColorRef. Text starting with '#' must be exactly six hex
 * digits. A word that starts with a letter and holds only letters and digits is looked up in the
 * image library. Anything else is refused.
 */
#include "engine/pipeline/colour_name.h"

#include <Magick++.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

#include "engine/decode/image_library.h"

namespace kolvane {

namespace {

constexpr std::size_t kHexColourLength = 7;  // "#RRGGBB"
constexpr int kHexBase = 16;
constexpr double kByteMax = 255.0;
constexpr MagickCore::Quantum kOpaqueOpacity = 0;  // the library counts opacity up from opaque

std::optional<ColorRef> HexColour(std::string_view text) {
  if (text.size() != kHexColourLength || text[0] != '#') return std::nullopt;
  unsigned value = 0;
  const char* end = text.data() + text.size();
  // For an unsigned value from_chars takes no sign, and stop must reach the end, so "#12 456"
  // fails; "#FF8000" parses to 0xFF8000, whose shifts put red, green and blue in the low bytes.
  const auto [stop, error] = std::from_chars(text.data() + 1, end, value, kHexBase);
  if (error != std::errc() || stop != end) return std::nullopt;
  return MakeColorRef(value >> 16, value >> 8, value);
}

bool IsPlainName(std::string_view text) {
  return !text.empty() && std::isalpha(static_cast<unsigned char>(text[0])) != 0 &&
         std::all_of(text.begin(), text.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

std::optional<ColorRef> NamedColour(std::string_view name) {
  // The library has to be set up before its colour table can be queried.
  InitializeImageLibrary();
  MagickCore::ExceptionInfo* exception = MagickCore::AcquireExceptionInfo();
  MagickCore::PixelPacket colour{};
  const bool known = MagickCore::QueryColorCompliance(std::string(name).c_str(), MagickCore::AllCompliance, &colour,
                                                      exception) != MagickCore::MagickFalse;
  MagickCore::DestroyExceptionInfo(exception);
  // Any opacity above zero, however slight, is refused, so half-transparent names give nullopt as
  // well.
  if (!known || colour.opacity != kOpaqueOpacity) return std::nullopt;
  auto byte = [](MagickCore::Quantum quantum) {
    // Scales each quantum to 0..1 and then to the nearest byte: a full quantum gives 255, and a
    // half one gives 127.5, rounded to 128.
    return static_cast<unsigned>(std::lround(Magick::Color::scaleQuantumToDouble(quantum) * kByteMax));
  };
  return MakeColorRef(byte(colour.red), byte(colour.green), byte(colour.blue));
}

}  // namespace

std::optional<ColorRef> ColourFromName(std::string_view name) {
  if (name.starts_with('#')) return HexColour(name);
  if (IsPlainName(name)) return NamedColour(name);
  return std::nullopt;
}

}  // namespace kolvane
