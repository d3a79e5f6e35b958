// kolvane-convert end to end for a scheduler: the run report, the exit statuses and --overwrite newer.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "convert_process.h"
#include "flat_json.h"
#include "support/test_support.h"

namespace kolvane::test {
namespace {

namespace fs = std::filesystem;
using JsonObject = std::map<std::string, std::string>;

class KolvaneConvertReport : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(in); }

  void Image(const fs::path& path, unsigned width, unsigned height) {
    fs::create_directories(path.parent_path());
    WriteImage(MakeGradientImage(width, height), path);
  }

  // A JPEG cut in the middle of its picture, as an interrupted copy leaves it.
  void CutShortJpeg(const fs::path& path) {
    Magick::Image noisy(Magick::Geometry(200, 150), "grey");
    noisy.addNoise(Magick::UniformNoise);
    WriteImage(noisy, path);
    fs::resize_file(path, fs::file_size(path) / 2);
  }

  // Makes `path` older than `than` by an hour.
  static void OlderThan(const fs::path& path, const fs::path& than) {
    fs::last_write_time(path, fs::last_write_time(than) - std::chrono::hours(1));
  }

  TempDir temp;
  ConvertProcess program{temp.path()};
  fs::path in = temp / "in";
  fs::path out = temp / "out";
};

// Every line of the report read back; fails the test on a line that is not a JSON object.
std::vector<JsonObject> ReadReport(const std::string& text) {
  std::vector<JsonObject> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) {
    const std::optional<JsonObject> object = ReadFlatJsonObject(line);
    EXPECT_TRUE(object) << "not a JSON object: " << line;
    if (object) lines.push_back(*object);
  }
  return lines;
}

// The path a line names ("input" or "output"), exactly: the base64 bytes when it is not UTF-8.
std::string PathOf(const JsonObject& line, const std::string& key) {
  if (const auto bytes = line.find(key + "_base64"); bytes != line.end()) return DecodeBase64(bytes->second);
  return line.at(key);
}

TEST_F(KolvaneConvertReport, ReportTellsEveryInputOnceWithItsStatusThenTheRun) {
  const fs::path latin1 = in / "caf\xE9.png";
  Image(in / "good.png", 40, 30);
  Image(latin1, 24, 16);
  Image(in / "kept.png", 8, 8);
  WriteText(in / "text.png", "not a picture");
  CutShortJpeg(in / "cut.jpg");
  Image(in / "blocked.png", 8, 8);
  fs::create_directories(out / "blocked.jpg");  // a folder where the output should go
  OlderThan(out / "blocked.jpg", in / "blocked.png");
  WriteText(out / "kept.jpg", "up to date");
  OlderThan(in / "kept.png", out / "kept.jpg");
  const fs::path missing = temp / "missing.png";
  const std::map<std::string, std::string> expected = {
      {(in / "good.png").string(), "converted"}, {latin1.string(), "converted"},
      {(in / "kept.png").string(), "skipped"},   {(in / "text.png").string(), "unreadable"},
      {(in / "cut.jpg").string(), "damaged"},    {(in / "blocked.png").string(), "failed"},
      {missing.string(), "unreadable"},
  };

  for (const std::string destination : {(temp / "report.jsonl").string(), std::string("-")}) {
    fs::remove(out / "good.jpg");
    fs::remove(out / "caf\xE9.jpg");
    fs::remove(out / "cut.jpg");

    const ProcessResult r = program.Run(
        {"--reset", "--overwrite", "newer", "--report", destination, "-o", out.string(), in.string(), missing.string()});

    const std::vector<JsonObject> report = ReadReport(destination == "-" ? r.out : ReadText(destination));
    EXPECT_EQ(r.exitStatus, 1) << destination << r.err;
    ASSERT_EQ(report.size(), expected.size() + 1) << destination << r.err;
    std::map<std::string, std::string> statuses;
    for (std::size_t i = 0; i + 1 < report.size(); ++i) {
      const JsonObject& line = report[i];
      EXPECT_TRUE(statuses.emplace(PathOf(line, "input"), line.at("status")).second) << "twice: " << line.at("input");
      EXPECT_EQ(line.at("reason") == "null", line.at("status") == "converted") << line.at("input");
      if (line.at("status") == "skipped") EXPECT_EQ(line.at("reason"), "up to date");
      const bool written = line.at("status") == "converted" || line.at("status") == "damaged";
      EXPECT_EQ(line.at("bytes") != "null", written) << line.at("input");
      if (written) {
        const std::string output = PathOf(line, "output");
        EXPECT_EQ(line.at("bytes"), std::to_string(fs::file_size(output))) << line.at("input");
        EXPECT_EQ(line.at("width") + "x" + line.at("height"), ImageSizeOf(output)) << line.at("input");
      }
    }
    EXPECT_EQ(statuses, expected) << destination;
    const JsonObject& summary = report.back();
    EXPECT_EQ(summary.at("summary"), "true");
    for (const auto& [count, value] : std::map<std::string, std::string>{
             {"converted", "2"}, {"damaged", "1"}, {"skipped", "1"}, {"unreadable", "2"}, {"failed", "1"},
             {"not_converted", "0"}, {"exit_status", "1"}})
      EXPECT_EQ(summary.at(count), value) << count;
    // The report alone is on standard output; the summary for people goes with the messages.
    if (destination == "-") EXPECT_NE(r.err.find("3 converted, 1 skipped, 2 unreadable, 1 failed"), std::string::npos);
  }
}

// Every output format's file is reported with the size of its picture.
TEST_F(KolvaneConvertReport, ReportsThePictureSizeOfEveryOutputFormat) {
  Image(in / "picture.png", 40, 30);
  for (const char* format : {"jpeg", "webp", "avif", "png"}) {
    const ProcessResult r =
        program.Run({"--reset", "--format", format, "--report", "-", "-o", (out / format).string(), in.string()});
    const std::vector<JsonObject> report = ReadReport(r.out);
    ASSERT_EQ(report.size(), 2u) << format << r.err;
    EXPECT_EQ(report.front().at("width") + "x" + report.front().at("height"), "40x30") << format;
  }
}

// A scheduler may kill a job outright: what the report holds by then is whole lines, each for a
// file that is settled on the disk.
TEST_F(KolvaneConvertReport, AKilledRunLeavesAReportOfWholeLines) {
  constexpr int kFiles = 40;
  for (int i = 0; i < kFiles; ++i) Image(in / ("p" + std::to_string(i) + ".png"), 600, 450);
  const fs::path report = temp / "report.jsonl";
  const pid_t pid = program.Start({"--reset", "-j", "1", "--report", report.string(), "-o", out.string(), in.string()});
  // The kill must come while the run converts: once the first line is there.
  // (The deadline only keeps a broken program from hanging the test.)
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while ((!fs::exists(report) || ReadText(report).find('\n') == std::string::npos) &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  kill(pid, SIGKILL);
  ASSERT_TRUE(program.Wait(pid).killed);

  const std::string text = ReadText(report);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
  const std::vector<JsonObject> lines = ReadReport(text);
  ASSERT_FALSE(lines.empty());
  EXPECT_LT(lines.size(), std::size_t{kFiles}) << "the run ended before the kill";
  for (const JsonObject& line : lines) {
    EXPECT_EQ(line.at("status"), "converted") << line.at("input");
    EXPECT_EQ(line.at("bytes"), std::to_string(fs::file_size(line.at("output")))) << line.at("input");
  }
}

// 0: nothing the run was asked for is left undone; 1: inputs that could not be converted for their
// own reasons (a retry elsewhere gives the same); 2: the command line; 3: the run could not do its
// work (a retry elsewhere may succeed).
TEST_F(KolvaneConvertReport, ExitStatusTellsFilesThatFailedFromARunThatFailed) {
  struct Case {
    const char* name;
    // Makes the inputs in `folder` and what is in the way at `target`, the output folder.
    std::function<void(const fs::path& folder, const fs::path& target)> make;
    std::vector<std::string> options;
    int status;
  };
  const auto good = [this](const fs::path& folder, const fs::path&) { Image(folder / "good.png", 16, 16); };
  const std::vector<Case> cases = {
      {"all converted", good, {}, 0},
      {"an existing output kept",
       [&](const fs::path& folder, const fs::path& target) {
         good(folder, target);
         fs::create_directories(target);
         WriteText(target / "good.jpg", "kept");
       },
       {"--overwrite", "no"}, 0},
      {"an unreadable file", [](const fs::path& folder, const fs::path&) { WriteText(folder / "a.png", "text"); }, {}, 1},
      {"a damaged file", [this](const fs::path& folder, const fs::path&) { CutShortJpeg(folder / "cut.jpg"); }, {}, 1},
      {"an output that cannot be written",
       [&](const fs::path& folder, const fs::path& target) {
         good(folder, target);
         fs::create_directories(target / "good.jpg");  // a folder where the output should go
       },
       {"--overwrite", "yes"}, 1},
      {"two inputs of one output name",
       [this](const fs::path& folder, const fs::path&) {
         Image(folder / "x" / "p.png", 8, 8);
         Image(folder / "y" / "p.png", 8, 8);
       },
       {"-r", "--overwrite", "no"}, 1},
      {"a usage error", good, {"--overwrite", "sometimes"}, 2},
      {"an output folder that cannot be made",
       [&](const fs::path& folder, const fs::path& target) {
         good(folder, target);
         WriteText(target.parent_path(), "a file where a folder should be");
       },
       {}, 3},
  };
  int n = 0;
  for (const Case& c : cases) {
    const fs::path folder = temp / ("case" + std::to_string(++n));
    const fs::path target = temp / ("out" + std::to_string(n)) / "jpeg";
    fs::create_directories(folder);
    c.make(folder, target);
    const fs::path report = temp / ("report" + std::to_string(n));
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"--reset", "--report", report.string(), "-o", target.string(), folder.string()});

    const ProcessResult r = program.Run(args);

    EXPECT_EQ(r.exitStatus, c.status) << c.name << "\n" << r.err;
    if (c.status == 2) continue;  // nothing run: no report
    const std::vector<JsonObject> lines = ReadReport(ReadText(report));
    ASSERT_FALSE(lines.empty()) << c.name;
    EXPECT_EQ(lines.back().at("exit_status"), std::to_string(c.status)) << c.name;
  }
}

// make's rule: an output is replaced only when its input was modified after it, whatever the
// content; the output an input's change left stale is the only one converted again.
TEST_F(KolvaneConvertReport, OverwriteNewerReplacesOnlyTheOutputsOfInputsModifiedSince) {
  Image(in / "touched.png", 40, 30);
  Image(in / "untouched.png", 40, 30);
  const std::vector<std::string> args = {"--reset", "--overwrite", "newer", "-o", out.string(), in.string()};
  ASSERT_EQ(program.Run(args).exitStatus, 0);
  Image(in / "touched.png", 20, 10);
  fs::last_write_time(in / "touched.png", fs::last_write_time(out / "touched.jpg") + std::chrono::seconds(1));
  Image(in / "untouched.png", 20, 10);  // changed, but dated before its output: make would not see it
  OlderThan(in / "untouched.png", out / "untouched.jpg");

  const ProcessResult r = program.Run(args);

  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(r.out, "1 converted, 1 skipped, 0 unreadable, 0 failed\n");
  EXPECT_EQ(ImageSizeOf(out / "touched.jpg"), "20x10");
  EXPECT_EQ(ImageSizeOf(out / "untouched.jpg"), "40x30");
  const ProcessResult dry = program.Run({"-n", "--reset", "--overwrite", "newer", "-o", out.string(), in.string()});
  EXPECT_NE(dry.out.find("untouched.jpg: skip (up to date)"), std::string::npos) << dry.out;
}

}  // namespace
}  // namespace kolvane::test
