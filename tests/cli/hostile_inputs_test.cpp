// kolvane-convert end to end over files made to hurt: other formats in disguise, a decompression
// bomb, a FIFO, a truncated picture, names that try to write to the terminal. Each file gets a
// clear outcome (converted, or unreadable with a reason), nothing hangs and nothing is lost.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "cli/terminal_text.h"
#include "convert_process.h"
#include "platform/sanitizer.h"
#include "support/test_support.h"

namespace kolvane::test {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// Long enough for a loaded sanitizer build; a run that takes longer counts as a hang.
constexpr auto kHangLimit = std::chrono::minutes(3);

enum class Outcome { Converted, Unreadable, Damaged };

struct HostileFile {
  std::string name;
  Outcome outcome;
};

std::string BigEndian32(std::uint32_t value) {
  return {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
}

std::string PngChunk(const std::string& type, const std::string& data) {
  const std::string typed = type + data;
  const auto crc = static_cast<std::uint32_t>(
      ::crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size())));
  return BigEndian32(static_cast<std::uint32_t>(data.size())) + typed + BigEndian32(crc);
}

// A few hundred bytes declaring a 60000 x 60000 RGB picture: 3.6 gigapixels if believed.
std::string PngBomb() {
  const std::string header = BigEndian32(60000) + BigEndian32(60000) + "\x08\x02\x00\x00\x00"s;
  std::string zeros(60000 * 3 + 1, '\0');
  uLongf packedSize = compressBound(zeros.size());
  std::string packed(packedSize, '\0');
  ::compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(zeros.data()),
              zeros.size(), 9);
  packed.resize(packedSize);
  return "\x89PNG\r\n\x1a\n"s + PngChunk("IHDR", header) + PngChunk("IDAT", packed) + PngChunk("IEND", "");
}

class HostileInputs : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(in); }

  // Runs the program, killing it when it outlives kHangLimit (then the result's status is -1).
  ProcessResult RunBounded(const std::vector<std::string>& args) {
    const pid_t pid = program.Start(args);
    const auto deadline = std::chrono::steady_clock::now() + kHangLimit;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return {};
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ProcessResult result;
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = ReadText(temp / ".stdout");
    result.err = ReadText(temp / ".stderr");
    return result;
  }

  // Every printed line is one of ours: no raw control character, no line a file name forged.
  static void ExpectOnlyEscapedLines(const std::string& printed, const std::string& prefix) {
    for (char c : printed) {
      const unsigned char byte = static_cast<unsigned char>(c);
      EXPECT_FALSE((byte < 0x20 && c != '\n') || byte == 0x7F) << "raw control byte " << int(byte);
    }
    std::size_t begin = 0;
    for (std::size_t end; (end = printed.find('\n', begin)) != std::string::npos; begin = end + 1) {
      EXPECT_TRUE(printed.compare(begin, prefix.size(), prefix) == 0) << printed.substr(begin, end - begin);
    }
  }

  TempDir temp;
  ConvertProcess program{temp.path()};
  fs::path in = temp / "in";
  fs::path out = temp / "out";
};

TEST_F(HostileInputs, EveryFileGetsAClearOutcomeAndNothingIsLost) {
  const std::string picture = "\x1B]0;owned\x07\x1B[2J" "colour\x1B[31m.png";
  // Unreadable, so that its name is printed: it must not clear the screen nor forge a line.
  const std::string forger = "\x1B[2Jline\nkolvane-convert: forged.png";
  const std::vector<HostileFile> files = {
      {"good.png", Outcome::Converted},
      {picture, Outcome::Converted},
      {forger, Outcome::Unreadable},
      {"svg.png", Outcome::Unreadable},
      {"postscript.jpg", Outcome::Unreadable},
      {"mvg.png", Outcome::Unreadable},
      {"bomb.png", Outcome::Unreadable},
      {"fifo.png", Outcome::Unreadable},
      {"truncated.jpg", Outcome::Damaged},  // converted as far as it goes, and told as damaged
  };
  WriteImage(MakeGradientImage(16, 16), in / "good.png");
  WriteImage(MakeGradientImage(16, 16), in / picture);
  for (const std::string& svg : {"svg.png"s, forger}) {
    WriteText(in / svg,
              "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\">"
              "<image href=\"file:///etc/passwd\" width=\"8\" height=\"8\"/></svg>\n");
  }
  WriteText(in / "postscript.jpg", "%!PS-Adobe-3.0\n(/etc/passwd) (r) file pop\nnewpath 0 0 moveto showpage\n");
  WriteText(in / "mvg.png",
            "push graphic-context\nviewbox 0 0 8 8\nimage over 0,0 8,8 'text:/etc/passwd'\npop graphic-context\n");
  WriteText(in / "bomb.png", PngBomb());
  ASSERT_EQ(::mkfifo((in / "fifo.png").c_str(), 0600), 0);
  WriteImage(MakeGradientImage(64, 64), in / "truncated.jpg");
  fs::resize_file(in / "truncated.jpg", fs::file_size(in / "truncated.jpg") / 2);
  std::vector<std::pair<fs::path, std::uintmax_t>> before;
  for (const auto& entry : fs::directory_iterator(in)) {
    if (entry.is_regular_file()) before.emplace_back(entry.path(), entry.file_size());
  }

  const ProcessResult r = RunBounded({"--overwrite", "yes", "-j", "2", "-o", out.string(), in.string()});

  ASSERT_EQ(r.exitStatus, 1) << "hung, or no file reported unreadable\n" << r.err;
  ExpectOnlyEscapedLines(r.err, "kolvane-convert: ");
  std::size_t unreadable = 0;
  for (const HostileFile& file : files) {
    const fs::path input = in / file.name;
    const bool converted = fs::exists(out / input.stem().concat(".jpg"));
    const std::string reported = "kolvane-convert: " + EscapeForTerminal(input.string()) + ": cannot be read: ";
    const std::size_t at = r.err.find(reported);
    const bool reportedWithReason =
        at != std::string::npos && r.err.size() > at + reported.size() && r.err[at + reported.size()] != '\n';
    EXPECT_NE(converted, reportedWithReason) << EscapeForTerminal(file.name) << "\n" << r.err;
    EXPECT_EQ(converted, file.outcome != Outcome::Unreadable) << EscapeForTerminal(file.name);
    const bool toldDamaged = r.err.find(EscapeForTerminal(input.string()) + " -> ") != std::string::npos &&
                             r.err.find("converted, but the file is damaged: ") != std::string::npos;
    EXPECT_EQ(toldDamaged, file.outcome == Outcome::Damaged) << EscapeForTerminal(file.name) << "\n" << r.err;
    if (converted) {
      Magick::Image written;
      EXPECT_NO_THROW(written.ping((out / input.stem().concat(".jpg")).string())) << EscapeForTerminal(file.name);
    }
    unreadable += reportedWithReason ? 1 : 0;
  }
  EXPECT_EQ(r.out, std::to_string(files.size() - unreadable) + " converted, 0 skipped, " +
                       std::to_string(unreadable) + " unreadable, 0 failed (1 converted from damaged files)\n");
  for (const auto& [path, size] : before) {
    EXPECT_TRUE(fs::exists(path) && fs::file_size(path) == size) << EscapeForTerminal(path.string());
  }
  for (const std::string& name : FileNamesIn(out)) EXPECT_FALSE(name.starts_with('.')) << "left behind: " << name;
}

TEST_F(HostileInputs, DryRunShowsControlCharactersEscaped) {
  WriteImage(MakeGradientImage(8, 8), in / "bell\x07" "and\nnewline.png");
  WriteImage(MakeGradientImage(8, 8), in / "plain.png");

  fs::create_directories(out);

  const ProcessResult r = RunBounded({"-n", "-o", out.string(), in.string()});

  EXPECT_EQ(r.exitStatus, 0);
  ExpectOnlyEscapedLines(r.out, in.string());
  EXPECT_NE(r.out.find("bell\\x07and\\nnewline.png -> "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("bell\\x07and\\nnewline.jpg: convert"), std::string::npos) << r.out;
}

// A sparse file of gigabytes costs no disk but must not be read whole: it is refused with a reason
// and nothing else suffers.
TEST_F(HostileInputs, HugeSparseFileIsRefusedWithoutBeingRead) {
  WriteImage(MakeGradientImage(8, 8), in / "good.png");
  {
    std::ofstream huge(in / "huge.png", std::ios::binary);
    huge << "\x89PNG\r\n\x1a\n";
  }
  fs::resize_file(in / "huge.png", 3ull << 30);

  const ProcessResult r = RunBounded({"-o", out.string(), in.string()});

  EXPECT_EQ(r.exitStatus, 1) << r.err;
  EXPECT_NE(r.err.find(in.string() + "/huge.png: cannot be read: "), std::string::npos) << r.err;
  EXPECT_EQ(FileNamesIn(out), std::vector<std::string>{"good.jpg"});
}

// A PNG chunk that claims more than the file holds (2 GB of text in a file of 63 bytes) never makes
// a reader allocate what it claims, and a sparse file of empty chunks is not copied chunk by chunk:
// both are reported, and the program stays small.
TEST_F(HostileInputs, PngChunksClaimingMoreThanTheFileHoldsCostNothing) {
  const std::string header = PngChunk("IHDR", BigEndian32(8) + BigEndian32(8) + "\x08\x02\x00\x00\x00"s);
  WriteText(in / "text-claims-2-gb.png",
            "\x89PNG\r\n\x1a\n"s + header + BigEndian32(0x7FFFFFFF) + "tEXtComment" + std::string(15, '\0'));
  WriteText(in / "sparse-empty-chunks.png", "\x89PNG\r\n\x1a\n"s + header);
  fs::resize_file(in / "sparse-empty-chunks.png", 256ull << 20);
  constexpr long kMostKilobytes = 200 * 1024;
  // Small pictures are reduced while they are read, so that the reduced PNG reader meets them too.
  WriteText(temp / "small.atg", "[Resize]\nEnableResize=1\nEnableWidth=1\nWidth=4\nEnableHeight=1\nHeight=4\n");
  for (const std::string& name : {"text-claims-2-gb.png"s, "sparse-empty-chunks.png"s}) {
    for (const bool reduced : {false, true}) {
      std::vector<std::string> args{"-q", "-o", out.string(), (in / name).string()};
      if (reduced) args.insert(args.begin(), {"-s", (temp / "small.atg").string()});
      const pid_t pid = program.Start(args);
      int status = 0;
      rusage usage{};
      ASSERT_EQ(::wait4(pid, &status, 0, &usage), pid);
      const std::string err = ReadText(temp / ".stderr");
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << name << "\n" << err;
      EXPECT_EQ(err.rfind("kolvane-convert: " + (in / name).string() + ": cannot be read: ", 0), 0u) << err;
      if (name.starts_with("text")) {
        EXPECT_NE(err.find("the file was cut short"), std::string::npos) << err;
      }
      // A sanitizer's allocator has figures of its own.
      if (!kSanitizerAllocator) {
        EXPECT_LT(usage.ru_maxrss, kMostKilobytes) << name << (reduced ? " reduced" : "");
      }
    }
  }
}

}  // namespace
}  // namespace kolvane::test
