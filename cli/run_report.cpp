#include "cli/run_report.h"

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
  const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(jpeg[at]); };
  for (std::size_t at = 2; at + 9 <= jpeg.size();) {
    if (byte(at) != 0xFF) return std::nullopt;
    const unsigned marker = byte(at + 1);
    const std::size_t length = std::size_t{byte(at + 2)} << 8 | byte(at + 3);
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
      return PictureSize{unsigned{byte(at + 7)} << 8 | byte(at + 8), unsigned{byte(at + 5)} << 8 | byte(at + 6)};
    if (marker == 0xDA || length < 2) return std::nullopt;
    at += 2 + length;
  }
  return std::nullopt;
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
  std::optional<std::size_t> bytes, width, height;
  if (!jpeg.empty()) {
    bytes = jpeg.size();
    if (const std::optional<PictureSize> size = JpegPictureSize(jpeg)) {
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

void RunReport::Line(const std::string& object) { out_ << object << '\n' << std::flush; }

}  // namespace kolvane
