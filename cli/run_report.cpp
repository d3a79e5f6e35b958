/*
 * Writes the --report JSON Lines: File builds one object per settled file and Summary one for the
 * whole run, each written and flushed by Line. When output bytes are given, File reads the
 * picture's width and height back from the output's own header, choosing the parser by its leading
 * bytes: a JPEG frame header, the PNG IHDR chunk, libwebp's WebPGetInfo for RIFF, and otherwise a
 * HEIF ispe box. A size that cannot be found is written as null, as is an absent byte count or
 * reason. Times are milliseconds on a steady clock since the report was constructed.
 */
#include "cli/run_report.h"

#include <webp/decode.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "cli/json_text.h"

namespace kolvane {

namespace {

struct PictureSize {
  unsigned width = 0;
  unsigned height = 0;
};

// The size in the frame header of a JPEG file; nullopt when no frame header comes before the data.
std::optional<PictureSize> JpegPictureSize(std::string_view jpeg) {
  // Bytes are read as unsigned char so that values of 0x80 and above do not turn negative.
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(jpeg[at]); };
  // Starts after the two SOI bytes; at + 9 <= size keeps the bytes of a frame header's height and
  // width (at + 5 to at + 8) in range.
  for (std::size_t at = 2; at + 9 <= jpeg.size();) {
    // Each segment must start with 0xFF; anything else ends the search with no size.
    if (byte(at) != 0xFF) return std::nullopt;
    const unsigned marker = byte(at + 1);
    const std::size_t length = std::size_t{byte(at + 2)} << 8 | byte(at + 3);
    // The SOF markers C0 to CF, less C4, C8 and CC, carry the frame header: height at +5, width at
    // +7, both big-endian. Example: 01 E0 02 80 there gives height 480, width 640.
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
      return PictureSize{unsigned{byte(at + 7)} << 8 | byte(at + 8), unsigned{byte(at + 5)} << 8 | byte(at + 6)};
    // SOS starts the entropy-coded data, which holds no more headers; a length below 2 would not
    // move the search forward.
    if (marker == 0xDA || length < 2) return std::nullopt;
    // The length counts itself but not the marker: an FFE0 segment of length 16 moves at by 18.
    at += 2 + length;
  }
  return std::nullopt;
}

std::uint32_t BigEndian32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  // Example: bytes 00 00 02 80 give 640.
  for (std::size_t i = at; i < at + 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[i]);
  return value;
}

// The size in a PNG's header chunk (IHDR, first after the signature).
std::optional<PictureSize> PngPictureSize(std::string_view png) {
  constexpr std::size_t kWidthAt = 16;
  // The 8-byte signature and 4-byte chunk length put "IHDR" at 12, width at 16 and height at 20,
  // so 24 bytes are needed.
  if (png.size() < kWidthAt + 8 || png.substr(12, 4) != "IHDR") return std::nullopt;
  return PictureSize{BigEndian32(png, kWidthAt), BigEndian32(png, kWidthAt + 4)};
}

std::optional<PictureSize> WebpPictureSize(std::string_view webp) {
  int width = 0, height = 0;
  if (!WebPGetInfo(reinterpret_cast<const std::uint8_t*>(webp.data()), webp.size(), &width, &height)) return std::nullopt;
  return PictureSize{static_cast<unsigned>(width), static_cast<unsigned>(height)};
}

// The size in a HEIF file's first image spatial extent property ("ispe": version and flags, then
// width and height): the primary picture's, as the writer gives it first.
std::optional<PictureSize> HeifPictureSize(std::string_view heif) {
  // The first "ispe" anywhere in the file is taken; after the 4-byte name come 4 bytes of version
  // and flags, so width is at +8 and height at +12, both needing box + 16 bytes.
  const std::size_t box = heif.find("ispe");
  if (box == std::string_view::npos || box + 16 > heif.size()) return std::nullopt;
  return PictureSize{BigEndian32(heif, box + 8), BigEndian32(heif, box + 12)};
}

// The size of the picture in an output file of any output format.
std::optional<PictureSize> OutputPictureSize(std::string_view bytes) {
  constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1A\n";
  if (bytes.starts_with("\xFF\xD8")) return JpegPictureSize(bytes);
  if (bytes.starts_with(kPngSignature)) return PngPictureSize(bytes);
  if (bytes.starts_with("RIFF")) return WebpPictureSize(bytes);
  // Every other start falls through here; bytes with no "ispe" end as nullopt.
  return HeifPictureSize(bytes);
}

std::string Number(std::optional<std::size_t> value) { return value ? std::to_string(*value) : "null"; }

std::string Field(std::string_view key, std::string_view value) { return JsonString(key) + ':' + JsonString(value); }

std::string Field(std::string_view key, std::optional<std::size_t> value) {
  return JsonString(key) + ':' + Number(value);
}

}  // namespace

RunReport::RunReport(std::ostream& out) : out_(out) {}

void RunReport::File(const PlannedFile& file, std::string_view status, std::string_view reason,
                     std::string_view jpeg) {
  // Left unset when no bytes were given, so bytes, width and height are all written as null.
  std::optional<std::size_t> bytes, width, height;
  if (!jpeg.empty()) {
    bytes = jpeg.size();
    if (const std::optional<PictureSize> size = OutputPictureSize(jpeg)) {
      width = size->width;
      height = size->height;
    }
  }
  std::string object = '{' + JsonBytesField("input", file.input) + ',' + JsonBytesField("output", file.output) + ',' +
                       Field("status", status) + ',' +
                       (reason.empty() ? std::string("\"reason\":null") : Field("reason", reason)) + ',' +
                       Field("bytes", bytes) + ',' + Field("width", width) + ',' + Field("height", height) + ',' +
                       Field("index", static_cast<std::size_t>(file.index)) + ',' +
                       Field("milliseconds", static_cast<std::size_t>(MillisecondsSinceStart())) + '}';
  Line(object);
}

void RunReport::Summary(const RunCounts& counts, std::size_t notTakenUp, int exitStatus) {
  // converted here excludes damaged files: 10 converted with 2 damaged give
  // "converted":8,"damaged":2. not_converted adds the collided files to those the run never took
  // up.
  const std::string object =
      "{\"summary\":true," + Field("converted", counts.converted - counts.damaged) + ',' +
      Field("damaged", counts.damaged) + ',' + Field("skipped", counts.skipped) + ',' +
      Field("unreadable", counts.unreadable) + ',' + Field("failed", counts.failed) + ',' +
      Field("not_converted", counts.collided + notTakenUp) + ',' + Field("over_size_limit", counts.overSizeLimit) +
      ",\"synced\":" + (counts.notOnDisk ? "false" : "true") + ',' + Field("exit_status", std::size_t(exitStatus)) +
      ',' + Field("milliseconds", static_cast<std::size_t>(MillisecondsSinceStart())) + '}';
  Line(object);
}

long long RunReport::MillisecondsSinceStart() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count();
}

// Flushing every line keeps a killed run's report whole up to its last settled file.
void RunReport::Line(const std::string& object) { out_ << object << '\n' << std::flush; }

}  // namespace kolvane
