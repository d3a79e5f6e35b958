// kolvane-convert end to end: files that cannot be converted, usage and settings errors, stopping.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>

#include "convert_process.h"
#include "support/test_support.h"

namespace kolvane::test {
namespace {

namespace fs = std::filesystem;

class KolvaneConvertErrors : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(in);
    WriteImage(MakeGradientImage(16, 16), in / "good.png");
  }

  TempDir temp;
  ConvertProcess program{temp.path()};
  fs::path in = temp / "in";
  fs::path out = temp / "out";
};

TEST_F(KolvaneConvertErrors, UnreadableFileIsReportedCountedAndTheRunGoesOn) {
  using namespace std::string_literals;
  struct Case {
    const char* name;
    std::optional<std::string> content;  // none: the file does not exist
  };
  for (const Case& c : {Case{"text.png", "not a picture"s}, Case{"truncated.png", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s},
                        Case{"missing.png", std::nullopt}, Case{"picture.fpx", "\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1"s}}) {
    fs::remove_all(out);
    const fs::path bad = temp / c.name;
    if (c.content) WriteText(bad, *c.content);

    const ProcessResult r = program.Run({"-o", out.string(), bad.string(), (in / "good.png").string()});
    const ProcessResult quiet = program.Run({"-q", "-o", out.string(), bad.string()});

    EXPECT_EQ(r.exitStatus, 1) << c.name;
    EXPECT_NE(r.err.find(bad.string()), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "1 converted, 0 skipped, 1 unreadable, 0 failed\n") << c.name;
    EXPECT_EQ(FileNamesIn(out), std::vector<std::string>{"good.jpg"}) << c.name;
    EXPECT_EQ(quiet.exitStatus, 1) << c.name;
    // Quiet still names every file that was not converted, with the reason; nothing else.
    EXPECT_EQ(quiet.out, "") << c.name;
    EXPECT_EQ(quiet.err.rfind("kolvane-convert: " + bad.string() + ": cannot be read: ", 0), 0u) << quiet.err;
    EXPECT_EQ(std::count(quiet.err.begin(), quiet.err.end(), '\n'), 1) << quiet.err;
  }
}

TEST_F(KolvaneConvertErrors, ALibraryErrorNamesTheRealFileOnce) {
  const fs::path bad = in / "broken.gif";
  WriteText(bad, "GIF89a\x01\x00\x01");
  const ProcessResult r = program.Run({"-o", out.string(), bad.string()});
  EXPECT_EQ(r.exitStatus, 1);
  const std::string prefix = "kolvane-convert: " + bad.string() + ": cannot be read: ";
  const std::size_t line = r.err.find(prefix);
  ASSERT_NE(line, std::string::npos) << r.err;
  const std::string reason = r.err.substr(line + prefix.size(), r.err.find('\n', line) - line - prefix.size());
  EXPECT_GT(reason.size(), 1u) << r.err;
  EXPECT_EQ(reason.find("kolvane-convert"), std::string::npos) << r.err;
  EXPECT_EQ(reason.find("input"), std::string::npos) << r.err;
  EXPECT_EQ(reason.find("broken.gif"), std::string::npos) << r.err;
  EXPECT_EQ(reason.find(" @ "), std::string::npos) << r.err;  // no place in the library's source
}

TEST_F(KolvaneConvertErrors, FileThatCannotBeWrittenFailsAloneAndIsReported) {
  WriteImage(MakeGradientImage(16, 16), in / "other.png");
  fs::create_directories(out / "good.jpg");  // a folder where the output should go

  const ProcessResult r = program.Run({"-q", "--overwrite", "yes", "-o", out.string(), in.string()});

  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_NE(r.err.find((out / "good.jpg").string()), std::string::npos) << r.err;  // reported even with -q
  EXPECT_TRUE(fs::is_directory(out / "good.jpg"));
  EXPECT_EQ(FileNamesIn(out), (std::vector<std::string>{"good.jpg", "other.jpg"}));
}

// Another user's link in a shared folder such as /tmp is not followed, even with --overwrite yes:
// the file it points to stays as it was, and the file is reported as not converted.
TEST_F(KolvaneConvertErrors, ALinkAnotherUserPlantedInASharedOutputFolderIsNotFollowed) {
  WriteImage(MakeGradientImage(16, 16), in / "own.png");
  WriteText(temp / "notes.txt", "the user's notes");
  MakeSharedFolder(out);
  if (!PlantLink(out / "good.jpg", temp / "notes.txt", kOtherUser))
    GTEST_SKIP() << "links cannot be given to another user";
  fs::create_symlink(temp / "own-target.jpg", out / "own.jpg");  // the user's own link is followed

  const ProcessResult r = program.Run({"-q", "--overwrite", "yes", "-o", out.string(), in.string()});

  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(r.err, "kolvane-convert: " + (in / "good.png").string() + " -> " + (out / "good.jpg").string() +
                       ": \"" + (out / "good.jpg").string() + "\" " + std::string(kLinkNotFollowed) + "\n");
  EXPECT_EQ(ReadText(temp / "notes.txt"), "the user's notes");
  EXPECT_TRUE(fs::is_symlink(out / "good.jpg"));
  EXPECT_EQ(ImageSizeOf(temp / "own-target.jpg"), "16x16");
}

TEST_F(KolvaneConvertErrors, UsageAndSettingsErrorsConvertNothing) {
  WriteText(temp / "no-marker.atg", "[Border]\nWidth=3\n");
  WriteText(temp / "default-marker.atg", "[Resize]\nEnableResize=Default\n");
  const std::vector<std::vector<std::string>> cases = {
      {"--set", "Resize.Width=abc"},
      {"--set", "Resize.Width=20000"},
      {"--set", "JPEG.Compress=101"},
      {"--set", "Resize.Colour=1"},
      {"--set", "Resize.Width"},
      {"-s", (temp / "missing.atg").string()},
      {"-s", (temp / "no-marker.atg").string()},
      {"-s", (temp / "default-marker.atg").string()},
      {"-s", temp.path().string()},  // a folder, not a file
      {"--set", "File Names.Prefix=../"},
      {"--set", "File Names.Suffix=/x"},
      {"-j", "0"},
      {"--overwrite", "often"},
      {"--no-such-option"},
      {"--set", "File Names.ExploreFiles=1"},  // nothing to open after a command-line run
      {"--size", "20000x600"},                 // a short form is checked like the fields it sets
      {"--files-from", (temp / "missing.list").string()},
  };
  for (std::vector<std::string> args : cases) {
    const std::string shown = args[0] + " " + (args.size() > 1 ? args[1] : "");
    args.insert(args.end(), {"-o", out.string(), in.string()});

    const ProcessResult r = program.Run(args);

    EXPECT_EQ(r.exitStatus, 2) << shown;
    EXPECT_NE(r.err, "") << shown;
    EXPECT_FALSE(fs::exists(out)) << shown;
  }
  EXPECT_EQ(program.Run({}).exitStatus, 2);
}

// find -print0 output given without -0: read by line, the first name would end at its NUL and the
// output be named after the last, replacing an unrelated photo. The list is refused instead.
TEST_F(KolvaneConvertErrors, ANulSeparatedListReadByLineIsRefusedAndNothingIsWritten) {
  WriteImage(MakeGradientImage(24, 16), in / "photo.jpg");
  const std::string photo = ReadText(in / "photo.jpg");
  const std::string list = (in / "good.png").string() + '\0' + (in / "photo.jpg").string() + '\0';
  WriteText(temp / "print0.list", list);
  struct Case {
    const char* name;
    std::string source;
    std::string standardInput;
  };
  for (const Case& c : {Case{"standard input", "-", list}, Case{"a list file", (temp / "print0.list").string(), ""}}) {
    const ProcessResult r =
        program.Run({"--reset", "--overwrite", "yes", "--files-from", c.source, "-o", in.string()}, c.standardInput);

    EXPECT_NE(r.exitStatus, 0) << c.name;
    EXPECT_NE(r.err.find("-0"), std::string::npos) << c.name << ": " << r.err;
    EXPECT_EQ(ReadText(in / "photo.jpg"), photo) << c.name;
    EXPECT_EQ(FileNamesIn(in), (std::vector<std::string>{"good.png", "photo.jpg"})) << c.name;
  }
}

// Ctrl-C and SIGTERM end the run by the program's own hand, with the shell's code for the signal.
TEST_F(KolvaneConvertErrors, StopSignalFinishesTheFilesUnderWayAndLeavesNoPartialOutput) {
  constexpr int kFiles = 40;
  for (int i = 0; i < kFiles; ++i) WriteImage(MakeGradientImage(1200, 900), in / ("p" + std::to_string(i) + ".png"));
  fs::remove(in / "good.png");

  for (const int signal : {SIGINT, SIGTERM}) {
    fs::remove_all(out);
    const pid_t pid = program.Start({"-j", "2", "-o", out.string(), in.string()});
    // The signal must come while the run converts: once the first output is there.
    // (The deadline only keeps a broken program from hanging the test.)
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while ((!fs::exists(out) || fs::is_empty(out)) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    kill(pid, signal);
    const ProcessResult r = program.Wait(pid);

    EXPECT_FALSE(r.killed) << strsignal(signal);
    EXPECT_EQ(r.exitStatus, 128 + signal) << strsignal(signal) << r.err;
    EXPECT_NE(r.out.find("stopped"), std::string::npos) << r.out;
    const std::vector<std::string> written = FileNamesIn(out);
    EXPECT_LT(written.size(), std::size_t{kFiles}) << strsignal(signal);
    for (const std::string& name : written) {
      EXPECT_TRUE(name.starts_with("p") && name.ends_with(".jpg")) << name;  // no temporary file left
      Magick::Image image;
      EXPECT_NO_THROW(image.read((out / name).string())) << name;
      EXPECT_EQ(ImageSizeOf(out / name), "1200x900") << name;
    }
  }
}

// A file cut short is converted as far as it goes (the picture may be all the user has) and named
// with the damage, also when quiet; the exit status tells a script that not every picture is whole.
// A PNG cut short gives no picture: it is unreadable, for the same reason.
TEST_F(KolvaneConvertErrors, AFileCutShortIsConvertedAndReportedAsDamaged) {
  struct Case {
    const char* name;
    bool converted;
    std::string reported;  // after the input's name
  };
  const std::vector<Case> cases = {
      {"cut-baseline.jpg", true, " -> OUT: converted, but the file is damaged: Premature end of JPEG file"},
      {"cut-progressive.jpg", true, " -> OUT: converted, but the file is damaged: Premature end of JPEG file"},
      {"cut.png", false, ": cannot be read: the file was cut short"},
  };
  for (const Case& c : cases) {
    const fs::path cut = temp / c.name;
    Magick::Image noisy(Magick::Geometry(200, 150), "grey");
    noisy.addNoise(Magick::UniformNoise);
    if (std::string(c.name).find("progressive") != std::string::npos) noisy.interlaceType(Magick::PlaneInterlace);
    WriteImage(noisy, cut);
    fs::resize_file(cut, fs::file_size(cut) / 2);
    std::string reported = "kolvane-convert: " + cut.string() + c.reported;
    if (const std::size_t at = reported.find("OUT"); at != std::string::npos) {
      reported.replace(at, 3, (out / cut.filename()).replace_extension(".jpg").string());
    }
    for (const bool quiet : {false, true}) {
      fs::remove_all(out);
      std::vector<std::string> args{"-o", out.string(), cut.string(), (in / "good.png").string()};
      if (quiet) args.insert(args.begin(), "-q");

      const ProcessResult r = program.Run(args);

      EXPECT_EQ(r.exitStatus, 1) << c.name << "\n" << r.err;
      EXPECT_NE(r.err.find(reported + "\n"), std::string::npos) << c.name << "\n" << r.err;
      EXPECT_EQ(fs::exists((out / cut.filename()).replace_extension(".jpg")), c.converted) << c.name;
      EXPECT_TRUE(fs::exists(out / "good.jpg")) << c.name;
      if (!quiet && c.converted) {
        EXPECT_EQ(r.out, "2 converted, 0 skipped, 0 unreadable, 0 failed (1 converted from damaged files)\n");
      }
    }
  }
}

}  // namespace
}  // namespace kolvane::test
