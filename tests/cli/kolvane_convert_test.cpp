// kolvane-convert end to end: the built program run on fixtures made here.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "convert_process.h"
#include "support/test_support.h"

namespace kolvane::test {
namespace {

namespace fs = std::filesystem;

// Settings text that fits a picture inside 800x600 and keeps its shape. For example, 1600x1200
// scales by 0.5 to 800x600, and 600x1600 scales by 600/1600 = 0.375 to 225x600. Tests append more
// sections to it or override its keys with --set.
constexpr const char* kFit800x600 =
    "[Resize]\nEnableResize=1\nEnableWidth=1\nWidth=800\nEnableHeight=1\nHeight=600\n"
    "DoNothing=1\nDoCrop=0\nDoStretch=0\n";

// Each test gets a fresh temporary folder. Inputs go under in/, and most runs write to out/, which
// SetUp leaves missing so the program has to create it.
class KolvaneConvert : public ::testing::Test {
 protected:
  // Only in/ is made here. out/ stays absent, so a run that writes there shows the program creates
  // its output folder.
  void SetUp() override { fs::create_directories(in); }

  // Writes a gradient picture of the given size at a path relative to in/, creating any subfolders
  // the name contains, such as "a/deeper/".
  void Image(const std::string& name, unsigned width, unsigned height) {
    fs::create_directories((in / name).parent_path());
    WriteImage(MakeGradientImage(width, height), in / name);
  }

  // Declared before the members built from it. Members initialise in declaration order, so temp
  // must exist before program, in and out use its path.
  TempDir temp;
  // The program under test, run once per Run call. Its default settings file lives somewhere
  // derived from the temporary folder, so one test's settings never reach another's.
  ConvertProcess program{temp.path()};
  fs::path in = temp / "in";
  fs::path out = temp / "out";
};

// The .txt file in the folder is neither converted nor counted: the summary counts only the two
// pictures and reports nothing unreadable.
TEST_F(KolvaneConvert, ConvertsTheImagesOfAFolderToTheSizesOfTheSettings) {
  Image("wide.png", 1600, 1200);
  Image("tall.png", 600, 1600);
  WriteText(in / "notes.txt", "not an image");
  WriteText(temp / "fit.atg", kFit800x600);

  const ProcessResult r = program.Run({"-s", (temp / "fit.atg").string(), "-o", out.string(), in.string()});

  EXPECT_EQ(r.exitStatus, 0) << r.err;
  // FileNamesIn gives names in sorted order, which is why tall.jpg comes first. Every output is
  // .jpg when no format is chosen.
  EXPECT_EQ(FileNamesIn(out), (std::vector<std::string>{"tall.jpg", "wide.jpg"}));
  EXPECT_EQ(ImageSizeOf(out / "wide.jpg"), "800x600");
  EXPECT_EQ(ImageSizeOf(out / "tall.jpg"), "225x600");
  EXPECT_EQ(r.out, "2 converted, 0 skipped, 0 unreadable, 0 failed\n");
}

// Builds one 40x30 orange picture per format with the image library, then expects each to come out
// as a JPEG of the same size and colour.
TEST_F(KolvaneConvert, ConvertsWebpHeifAvifAndJpeg2000PicturesOfAFolder) {
  const std::vector<std::string> names = {"a.avif", "b.heic", "c.heif", "d.j2k", "e.jp2", "f.webp"};
  for (const std::string& name : names) {
    // The library knows ".heif" files as HEIC.
    const std::string prefix = name.ends_with(".heif") ? "HEIC:" : "";
    Magick::Image(Magick::Geometry(40, 30), "orange").write(prefix + (in / name).string());
  }

  const ProcessResult r = program.Run({"-o", out.string(), in.string()});

  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(FileNamesIn(out), (std::vector<std::string>{"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg", "f.jpg"}));
  for (const std::string& name : FileNamesIn(out)) {
    EXPECT_EQ(ImageSizeOf(out / name), "40x30") << name;
    // The colours too: HEIF pictures come from the library as luma and chroma.
    const Magick::ColorRGB centre = Magick::Image((out / name).string()).pixelColor(20, 15);
    // Orange is red 1.0, green about 0.647 and blue 0.0. The 0.05 tolerance allows for lossy
    // coding, but a picture left in luma and chroma would miss it.
    EXPECT_NEAR(centre.red(), 1.0, 0.05) << name;
    EXPECT_NEAR(centre.green(), 0.647, 0.05) << name;
    EXPECT_NEAR(centre.blue(), 0.0, 0.05) << name;
  }
  EXPECT_EQ(r.out, "6 converted, 0 skipped, 0 unreadable, 0 failed\n");
}

// Writes the default settings file (fit 800x600, prefix web_, quality 90), then runs once plainly
// and once with three --set overrides to check that each override wins over its key in the file.
TEST_F(KolvaneConvert, UsesTheDefaultSettingsFileWithItsJpegSectionUnderTheOverrides) {
  Image("photo.png", 1600, 1200);
  fs::create_directories(program.DefaultSettingsFile().parent_path());
  WriteText(program.DefaultSettingsFile(), std::string(kFit800x600) +
                                               "[File Names]\nPrefix=web_\n[JPEG]\nCompress=90\nSmooth=0\nEnableProgress=1\n");

  const ProcessResult plain = program.Run({"-o", out.string(), (in / "photo.png").string()});
  // Resize.Width=400 with the file's height of 600 fits 1600x1200 by min(400/1600, 600/1200) =
  // 0.25, giving 400x300.
  const ProcessResult overridden = program.Run({"-o", (temp / "out2").string(), "--set", "JPEG.Compress=40", "--set",
                                                "File Names.Prefix=small_", "--set", "Resize.Width=400",
                                                (in / "photo.png").string()});

  ASSERT_EQ(plain.exitStatus, 0) << plain.err;
  ASSERT_EQ(overridden.exitStatus, 0) << overridden.err;
  Magick::Image first((out / "web_photo.jpg").string());
  // 90 comes from the JPEG section of the default file, which a run picks up without -s.
  EXPECT_EQ(first.quality(), 90u);
  EXPECT_EQ(ImageSizeOf(out / "web_photo.jpg"), "800x600");
  Magick::Image second((temp / "out2/small_photo.jpg").string());
  EXPECT_EQ(second.quality(), 40u);
  EXPECT_EQ(ImageSizeOf(temp / "out2/small_photo.jpg"), "400x300");
}

// Fine detail in every colour, so that the quality changes the file's size as a photo's does.
void WriteDetailedPicture(const fs::path& path, unsigned width, unsigned height) {
  using Magick::Quantum;  // QuantumRange names it
  // The pattern needs fine detail so that the JPEG size drops steadily as quality drops, which the
  // size-limit search in the tests below relies on.
  Magick::Image image(Magick::Geometry(width, height), Magick::Color("black"));
  // Makes sure this image holds its own pixel data before the pixels are written through a view.
  image.modifyImage();
  Magick::Pixels view(image);
  // One request covers the whole picture. Pixels are laid out row by row, so (x, y) is at y *
  // width + x.
  Magick::PixelPacket* pixels = view.get(0, 0, width, height);
  for (unsigned y = 0; y < height; ++y)
    for (unsigned x = 0; x < width; ++x) {
      Magick::PixelPacket& pixel = pixels[y * width + x];
      // Each channel cycles with its own period (61, 53, 47), so neighbouring pixels differ. For
      // example, at x=10, y=2 red is (70+6) % 61 = 15, that is 15/60 of full range.
      pixel.red = static_cast<Quantum>(QuantumRange * ((x * 7 + y * 3) % 61) / 60);
      pixel.green = static_cast<Quantum>(QuantumRange * ((x * y) % 53) / 52);
      pixel.blue = static_cast<Quantum>(QuantumRange * ((x + y * 11) % 47) / 46);
    }
  // Writes the changed pixels back into the image. Without this, the picture saved below would
  // stay black.
  view.sync();
  WriteImage(image, path);
}

// Runs without a limit first to learn the file's size, then asks for half of it and checks that
// the chosen quality is the highest that fits.
TEST_F(KolvaneConvert, MaxSizeLowersTheQualityJustEnoughAndLeavesAFileThatFitsAsItIs) {
  WriteDetailedPicture(in / "detail.png", 320, 240);
  const ProcessResult unlimited = program.Run({"-o", (temp / "unlimited").string(), in.string()});
  ASSERT_EQ(unlimited.exitStatus, 0) << unlimited.err;
  const std::string unlimitedBytes = ReadText(temp / "unlimited/detail.jpg");
  // Integer halving. A 52,345-byte file gives a limit of 26,172 bytes.
  const std::uintmax_t half = unlimitedBytes.size() / 2;

  // A bare number is a byte count, unlike the "k" form used below.
  const ProcessResult limited = program.Run({"--max-size", std::to_string(half), "-o", out.string(), in.string()});
  // Above the file's size, given in kilobytes: the file is the one written without a limit.
  const std::string roomy = std::to_string(unlimitedBytes.size() / 1000 + 1) + "k";
  const ProcessResult roomyRun = program.Run({"--max-size", roomy, "-o", (temp / "roomy").string(), in.string()});

  EXPECT_EQ(limited.exitStatus, 0) << limited.err;
  // Reaching the limit must produce no size-limit warning on stderr.
  EXPECT_EQ(limited.err.find("size limit"), std::string::npos) << limited.err;
  EXPECT_EQ(limited.out, "1 converted, 0 skipped, 0 unreadable, 0 failed\n");
  EXPECT_LE(fs::file_size(out / "detail.jpg"), half);
  const std::size_t quality = Magick::Image((out / "detail.jpg").string()).quality();
  // Below 75, the quality used when nothing sets one, so the limit did lower it.
  EXPECT_LT(quality, 75u);
  // The highest quality that fits: one step up is over the limit.
  const ProcessResult oneUp = program.Run({"--quality", std::to_string(quality + 1), "-o",
                                           (temp / "one-up").string(), in.string()});
  ASSERT_EQ(oneUp.exitStatus, 0) << oneUp.err;
  // quality + 1 over half, together with the check above, shows the program found the boundary
  // rather than any quality that fits.
  EXPECT_GT(fs::file_size(temp / "one-up/detail.jpg"), half);

  ASSERT_EQ(roomyRun.exitStatus, 0) << roomyRun.err;
  // A limit the file already meets changes nothing: the output is byte-identical to the unlimited
  // run.
  EXPECT_EQ(ReadText(temp / "roomy/detail.jpg"), unlimitedBytes);
}

TEST_F(KolvaneConvert, MaxSizeBeyondReachWritesTheSmallestFileAndSaysSoEvenWhenQuiet) {
  WriteDetailedPicture(in / "detail.png", 320, 240);

  // 100 bytes cannot be reached by any JPEG quality for this picture. -q does not silence the
  // warning checked below.
  const ProcessResult r = program.Run({"-q", "--max-size", "100", "-o", out.string(), in.string()});

  EXPECT_EQ(r.exitStatus, 0) << "a file over the limit is converted all the same";
  // The search stops at quality 1, the lowest, and writes that file anyway.
  EXPECT_EQ(Magick::Image((out / "detail.jpg").string()).quality(), 1u);
  const std::string size = std::to_string(fs::file_size(out / "detail.jpg"));
  // The warning gives the input, the output, the size reached at the lowest quality and the limit,
  // all in one line.
  EXPECT_EQ(r.err, "kolvane-convert: " + (in / "detail.png").string() + " -> " + (out / "detail.jpg").string() +
                       ": converted, but over the size limit: " + size +
                       " bytes at the lowest quality, over the limit of 100 bytes\n");
  // Reruns into the same folder without -q. --overwrite yes lets it replace the first output, and
  // the summary then counts the file over the limit.
  const ProcessResult told = program.Run({"--overwrite", "yes", "--max-size", "100", "-o", out.string(), in.string()});
  EXPECT_EQ(told.out, "1 converted, 0 skipped, 0 unreadable, 0 failed (1 over the size limit)\n");
}

// --format, or the settings file's format, gives the kind of file and its extension; a PNG, which
// has no quality to lower, is written over the size limit and reported.
TEST_F(KolvaneConvert, FormatChoosesTheKindOfFileWritten) {
  // Small enough that no fit resize changes it. The png.atg file below holds Format=3, which the
  // table shows selects PNG.
  Image("picture.png", 90, 60);
  WriteText(temp / "png.atg", std::string(kFit800x600) + "[JPEG]\nCompress=75\nFormat=3\n");
  // Each case gives extra options, the one file expected in its own output folder, and the format
  // the image library reports when reading it back.
  const struct {
    std::vector<std::string> args;
    const char* name;
    const char* readAs;  // as the image library names what it reads
  } cases[] = {
      {{}, "picture.jpg", "JPEG"},
      {{"--format", "jpeg"}, "picture.jpg", "JPEG"},
      {{"--format", "webp"}, "picture.webp", "WEBP"},
      {{"--format=avif"}, "picture.avif", "HEIC"},  // the library's HEIF coder reads AVIF
      {{"--format", "png"}, "picture.png", "PNG"},
      {{"-s", (temp / "png.atg").string()}, "picture.png", "PNG"},
      {{"-s", (temp / "png.atg").string(), "--format", "webp"}, "picture.webp", "WEBP"},
  };
  // Numbers the output folders out1, out2 and so on, and labels failing cases by that number.
  int run = 0;
  for (const auto& c : cases) {
    const fs::path folder = temp / ("out" + std::to_string(++run));
    std::vector<std::string> args = c.args;
    // The options go before -o and the input. The last case shows --format on the command line
    // winning over the settings file's format.
    args.insert(args.end(), {"-o", folder.string(), in.string()});
    const ProcessResult r = program.Run(args);
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(FileNamesIn(folder), std::vector<std::string>{c.name}) << run;
    EXPECT_EQ(Magick::Image((folder / c.name).string()).magick(), c.readAs) << run;
  }

  // PNG has no quality to lower, so a 100-byte limit cannot be met. The file is still written, and
  // the exit status stays 0.
  const ProcessResult over = program.Run({"-q", "--format", "png", "--max-size", "100", "-o", out.string(), in.string()});
  EXPECT_EQ(over.exitStatus, 0);
  EXPECT_NE(over.err.find("over the size limit"), std::string::npos) << over.err;
  EXPECT_TRUE(fs::exists(out / "picture.png"));

  // Exit status 2 marks a usage error, and the message lists the formats that are accepted.
  const ProcessResult wrong = program.Run({"--format", "gif", "-o", out.string(), in.string()});
  EXPECT_EQ(wrong.exitStatus, 2);
  EXPECT_NE(wrong.err.find("jpeg, webp, avif or png"), std::string::npos) << wrong.err;
}

// With File Names.Name=1, outputs are named name_index, and the index keeps counting from one
// input to the next.
TEST_F(KolvaneConvert, IndexesRunOnAcrossSubFoldersAndInputsInTheOrderGiven) {
  struct Case {
    bool recursive;
    std::vector<std::string> outputs;
  };
  // Recursive order walks each folder's entries by name with subfolders mixed in: a/deeper/y, then
  // a/x, b, c/z. The index then continues with odd.dat as 5 and w.gif as 6. Without -r only b.png
  // in in/ counts, so odd is 2 and w is 3.
  const std::vector<Case> cases = {
      {true, {"b_3.jpg", "odd_5.jpg", "w_6.jpg", "x_2.jpg", "y_1.jpg", "z_4.jpg"}},
      {false, {"b_1.jpg", "odd_2.jpg", "w_3.jpg"}},
  };
  Image("a/deeper/y.png", 8, 8);
  Image("a/x.png", 8, 8);
  Image("b.png", 8, 8);
  Image("c/z.png", 8, 8);
  WriteImage(MakeGradientImage(8, 8), temp / "odd.png");
  // The content is written as PNG under a .png name and then renamed, so the file is a picture
  // whose name gives no hint. Named explicitly, it is still converted.
  fs::rename(temp / "odd.png", temp / "odd.dat");  // a file input is taken whatever its name
  // Lies outside in/ and is given as its own input after odd.dat.
  WriteImage(MakeGradientImage(8, 8), temp / "w.gif");
  for (const Case& c : cases) {
    const fs::path folder = temp / (c.recursive ? "out-r" : "out");
    std::vector<std::string> args{"--set", "File Names.Name=1", "-o", folder.string(), in.string(),
                                  (temp / "odd.dat").string(), (temp / "w.gif").string()};
    if (c.recursive) args.insert(args.begin(), "-r");

    const ProcessResult r = program.Run(args);

    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(FileNamesIn(folder), c.outputs) << "recursive " << c.recursive;
  }
}

TEST_F(KolvaneConvert, FolderInputsLeaveOutHiddenFilesButANamedHiddenFileIsConverted) {
  // When walking a folder, names starting with "." are left out, as is everything under a hidden
  // folder. "._a.jpg" is also hidden.
  for (const char* name : {"a.png", "._a.jpg", ".hidden/b.png", "sub/.c.png", "sub/d.png"}) Image(name, 8, 8);

  // sub/.c.png is passed by name as well, so it is converted even though the folder walk skips it.
  const ProcessResult r = program.Run({"-r", "-o", out.string(), in.string(), (in / "sub/.c.png").string()});

  EXPECT_EQ(r.exitStatus, 0) << r.err;
  // Only three outputs. FileNamesIn sorts ".c.jpg" before "a.jpg".
  EXPECT_EQ(FileNamesIn(out), (std::vector<std::string>{".c.jpg", "a.jpg", "d.jpg"}));
  EXPECT_EQ(r.out, "3 converted, 0 skipped, 0 unreadable, 0 failed\n");
}

// The later file kept out of its output was not converted: reported so, and a script learns it.
TEST_F(KolvaneConvert, TwoInputsOfOneOutputAreSettledInInputOrder) {
  struct Case {
    const char* overwrite;
    const char* size;  // a.gif is 40x30, a.png (later in name order) 80x60
    const char* summary;
    int exitStatus;
  };
  // a.gif and a.png both map to a.jpg. a.gif comes first in name order.
  Image("a.gif", 40, 30);
  Image("a.png", 80, 60);
  // With yes, the later a.png replaces a.gif's output and the run succeeds. With no, a.png is not
  // converted, counted as such, and the exit status is 1.
  for (const Case& c : {Case{"yes", "80x60", "2 converted, 0 skipped", 0},
                        Case{"no", "40x30", "1 converted, 0 skipped, 0 unreadable, 0 failed, 1 not converted", 1}}) {
    const fs::path folder = temp / (std::string("out-") + c.overwrite);

    // Two workers must still settle the clash in input order, as one worker would.
    const ProcessResult r = program.Run({"--overwrite", c.overwrite, "-j", "2", "-o", folder.string(), in.string()});

    EXPECT_EQ(r.exitStatus, c.exitStatus) << r.err;
    EXPECT_EQ(FileNamesIn(folder), std::vector<std::string>{"a.jpg"});
    EXPECT_EQ(ImageSizeOf(folder / "a.jpg"), c.size) << c.overwrite;
    EXPECT_TRUE(r.out.starts_with(c.summary)) << r.out;
  }
}

// a.gif turns out unreadable and writes nothing, so a.png (next in name order) finds a.jpg free
// and a.tif then meets a.png's output: the outcome of converting one file after the other.
TEST_F(KolvaneConvert, AFileThatWritesNothingLeavesItsOutputToTheNextFile) {
  struct Case {
    const char* overwrite;
    const char* typed;  // answers to the questions about a.png and a.tif, asked before the run
    const char* jobs;
  };
  // Text with an image extension: reading it fails, so it writes no output.
  WriteText(in / "a.gif", "not a picture");
  Image("a.png", 80, 60);
  Image("a.tif", 40, 30);
  // The same outcome is expected with one worker, with two, and with "ask" answered no twice
  // through standard input.
  for (const Case& c : {Case{"no", "", "1"}, Case{"no", "", "2"}, Case{"ask", "n\nn\n", "2"}}) {
    const std::string label = std::string(c.overwrite) + " -j " + c.jobs;
    const fs::path folder = temp / ("out-" + std::string(c.overwrite) + c.jobs);

    const ProcessResult r = program.Run({"--overwrite", c.overwrite, "-j", c.jobs, "-o", folder.string(), in.string()}, c.typed);

    // Exit status 1, because a.tif is not converted and a.gif is unreadable.
    EXPECT_EQ(r.exitStatus, 1) << label << r.err;
    EXPECT_EQ(r.out, "1 converted, 0 skipped, 1 unreadable, 0 failed, 1 not converted (same output name)\n") << label;
    ASSERT_TRUE(fs::exists(folder / "a.jpg")) << label;
    // 80x60 is a.png's size, so a.png took the free name and a.tif was turned away.
    EXPECT_EQ(ImageSizeOf(folder / "a.jpg"), "80x60") << label;
  }
  // A dry run cannot know which files will turn out unreadable, and says so.
  const ProcessResult dry = program.Run({"-n", "--overwrite", "no", "-o", (temp / "dry").string(), in.string()});
  EXPECT_EQ(dry.out, "output folder " + (temp / "dry").string() + " would be created\n" +
                         (in / "a.gif").string() + " -> " + (temp / "dry/a.jpg").string() + ": convert\n" +
                         (in / "a.png").string() + " -> " + (temp / "dry/a.jpg").string() +
                         ": skip if an earlier file writes it, else convert\n" + (in / "a.tif").string() + " -> " +
                         (temp / "dry/a.jpg").string() + ": skip if an earlier file writes it, else convert\n");
}

// b.gif comes before the photo b.jpg in name order and its output is b.jpg: writing it would
// destroy an input before the run reads it.
TEST_F(KolvaneConvert, AnOutputNeverReplacesAnInputStillToBeConverted) {
  // Each case lists inputs relative to in/, a worker count, the expected size of in/b.jpg
  // afterwards, and the summary. There is no -o, so outputs go beside the inputs.
  struct Case {
    std::vector<std::string> inputs;  // relative to in/
    const char* jobs;
    const char* size;  // of b.jpg afterwards: the photo is 96x64, b.gif 40x30
    const char* summary;
  };
  // In the first three cases b.gif would overwrite b.jpg before the photo is read, so one of the
  // two is skipped and the photo keeps 96x64. "./b.jpg" is the same file spelled differently and
  // must be recognised as the same input.
  const std::vector<Case> cases = {
      {{"."}, "1", "96x64", "1 converted, 1 skipped, 0 unreadable, 0 failed\n"},
      {{"."}, "2", "96x64", "1 converted, 1 skipped, 0 unreadable, 0 failed\n"},
      {{"b.gif", "./b.jpg"}, "1", "96x64", "1 converted, 1 skipped, 0 unreadable, 0 failed\n"},
      // The photo is read first: b.gif may then replace it, as one file after the other would.
      {{"b.jpg", "b.gif"}, "2", "40x30", "2 converted, 0 skipped, 0 unreadable, 0 failed\n"},
  };
  for (const Case& c : cases) {
    // Every case starts from the same two files, since an earlier case may have replaced b.jpg.
    fs::remove_all(in);
    Image("b.gif", 40, 30);
    Image("b.jpg", 96, 64);
    std::vector<std::string> args{"--overwrite", "yes", "-j", c.jobs};
    for (const std::string& input : c.inputs) args.push_back((in / input).string());
    const std::string label = c.inputs.front() + " -j " + c.jobs;

    const ProcessResult r = program.Run(args);

    EXPECT_EQ(r.exitStatus, 0) << label << r.err;
    // Still exactly two files in in/: no extra output was left beside them.
    EXPECT_EQ(FileNamesIn(in), (std::vector<std::string>{"b.gif", "b.jpg"})) << label;
    EXPECT_EQ(ImageSizeOf(in / "b.jpg"), c.size) << label;
    EXPECT_EQ(r.out, c.summary) << label;
    // The skip message is required only in the cases where the photo survives.
    if (std::string(c.size) == "96x64") {
      EXPECT_NE(r.err.find("b.jpg is an input of this run"), std::string::npos) << label << r.err;
    }
  }
}

TEST_F(KolvaneConvert, AsksAboutExistingOutputsInInputOrderWithTheDialogsAnswers) {
  struct Case {
    const char* typed;
    // Three 20x20 inputs meet three existing 10x10 outputs. A 20x20 result means the answer was
    // yes; 10x10 means the output was kept.
    std::vector<std::string> sizes;  // of p1.jpg, p2.jpg, p3.jpg afterwards; they start at 10x10
    const char* cancelled;          // the end of the summary of a cancelled run
  };
  // Answers per question, in input order. "l" answers all the rest with no, "a" with yes, and "c"
  // cancels. Empty input (end of file) counts as cancel for every remaining file.
  const std::vector<Case> cases = {
      {"n\nhuh\ny\nn\n", {"10x10", "20x20", "10x10"}, nullptr},  // an answer that is none is asked again
      {"y\nl\n", {"20x20", "10x10", "10x10"}, nullptr},          // No to All stands
      {"n\na\n", {"10x10", "20x20", "20x20"}, nullptr},          // Yes to All stands
      {"y\nc\n", {"20x20", "10x10", "10x10"}, "; cancelled: 2 not converted\n"},  // nothing after Cancel
      {"", {"10x10", "10x10", "10x10"}, "; cancelled: 3 not converted\n"},        // no answer at all: Cancel
  };
  for (const char* name : {"p1", "p2", "p3"}) Image(std::string(name) + ".png", 20, 20);
  for (const Case& c : cases) {
    // Each case starts with fresh 10x10 outputs, so earlier answers leave no trace.
    fs::remove_all(out);
    fs::create_directories(out);
    for (const char* name : {"p1", "p2", "p3"}) WriteImage(MakeGradientImage(10, 10), out / (std::string(name) + ".jpg"));

    const ProcessResult r = program.Run({"--overwrite", "ask", "-o", out.string(), in.string()}, c.typed);

    // A script must not take a cancelled run for a finished one.
    EXPECT_EQ(r.exitStatus, c.cancelled ? 1 : 0) << c.typed << r.err;
    if (c.cancelled) {
      // The summary's tail counts every file left after the cancel, including the one being asked
      // about. "y\nc\n" leaves 2, and an immediate cancel leaves all 3.
      EXPECT_TRUE(r.out.ends_with(c.cancelled)) << r.out;
    }
    EXPECT_EQ((std::vector{ImageSizeOf(out / "p1.jpg"), ImageSizeOf(out / "p2.jpg"), ImageSizeOf(out / "p3.jpg")}), c.sizes)
        << c.typed;
  }
}

TEST_F(KolvaneConvert, ShortFormsSetTheResizeAndQualityFields) {
  struct Case {
    std::vector<std::string> args;
    // Results for a 100x60 picture. --size fits within the box without enlarging: 50x50 gives
    // scale min(0.5, 0.83) = 0.5, so 50x30.
    const char* size;  // of the 100x60 picture
  };
  // --width 40 alone gives scale 0.4, so 40x24. --height 30 gives 0.5, so 50x30. crop and stretch
  // give exactly the size asked for. --size after --set Resize.Width=30 overrides that width,
  // giving 50x30.
  const std::vector<Case> cases = {
      {{"--size", "50x50"}, "50x30"},
      {{"--size=400x400"}, "100x60"},  // never enlarged
      {{"--width", "40"}, "40x24"},
      {{"--height", "30"}, "50x30"},
      {{"--crop", "30x30"}, "30x30"},
      {{"--stretch", "20x10"}, "20x10"},
      {{"--stretch", "20x10", "--width", "40"}, "40x24"},  // the later option wins
      {{"--set", "Resize.Width=30", "--size", "50x50"}, "50x30"},
  };
  Image("p.png", 100, 60);
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    // --overwrite yes is needed because every case writes the same out/p.jpg.
    args.insert(args.end(), {"--overwrite", "yes", "-o", out.string(), (in / "p.png").string()});

    const ProcessResult r = program.Run(args);

    EXPECT_EQ(r.exitStatus, 0) << c.args[0] << r.err;
    EXPECT_EQ(ImageSizeOf(out / "p.jpg"), c.size) << c.args[0];
  }
  // A short form writes the same bytes as the settings it stands for.
  const ProcessResult shortForm =
      program.Run({"--crop", "30x20", "--anchor", "right-bottom", "--quality", "40", "-o", (temp / "a").string(), in.string()});
  const ProcessResult longForm = program.Run(
      {"--set", "Resize.EnableResize=1", "--set", "Resize.EnableWidth=1", "--set", "Resize.Width=30", "--set",
       "Resize.EnableHeight=1", "--set", "Resize.Height=20", "--set", "Resize.DoNothing=0", "--set", "Resize.DoCrop=3",
       "--set", "JPEG.Compress=40", "-o", (temp / "b").string(), in.string()});
  ASSERT_EQ(shortForm.exitStatus, 0) << shortForm.err;
  ASSERT_EQ(longForm.exitStatus, 0) << longForm.err;
  // Identical bytes show the short form sets exactly these fields and nothing else.
  EXPECT_EQ(ReadText(temp / "a/p.jpg"), ReadText(temp / "b/p.jpg"));
  EXPECT_EQ(Magick::Image((temp / "a/p.jpg").string()).quality(), 40u);
}

TEST_F(KolvaneConvert, PhotosComeOutUprightUnlessTheSettingsOrTheShortFormSayOtherwise) {
  // Stored as 100 x 60, shown by viewers as 60 x 100.
  WriteImage(StoredWithOrientation(MakeGradientImage(60, 100), 6), in / "sideways.tif");
  struct Case {
    std::vector<std::string> args;
    const char* size;
  };
  // By default the stored orientation is applied. --no-upright and Rotate.Upright=0 keep the
  // stored 100x60, and the later of two opposite options wins.
  const std::vector<Case> cases = {
      {{}, "60x100"},
      {{"--no-upright"}, "100x60"},
      {{"--set", "Rotate.Upright=0"}, "100x60"},
      {{"--no-upright", "--upright"}, "60x100"},  // the later option wins
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    // --reset keeps any default settings file out of the result. --overwrite yes lets each case
    // replace the same output.
    args.insert(args.end(), {"--reset", "--overwrite", "yes", "-o", out.string(), (in / "sideways.tif").string()});
    const ProcessResult r = program.Run(args);
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(ImageSizeOf(out / "sideways.jpg"), c.size) << (c.args.empty() ? "(none)" : c.args[0]);
  }
}

TEST_F(KolvaneConvert, ResetLeavesTheDefaultSettingsFileUnread) {
  Image("p.png", 100, 60);
  fs::create_directories(program.DefaultSettingsFile().parent_path());
  // Content the program refuses as settings, so a run without --reset must stop.
  WriteText(program.DefaultSettingsFile(), "[Border]\nWidth=3\n");  // not a settings file: blocks a run

  // Blocked with exit status 2, and the message points to --reset as the way round.
  const ProcessResult blocked = program.Run({"-o", out.string(), in.string()});
  // With --reset the bad file is never read, so the run succeeds with built-in settings.
  const ProcessResult broken = program.Run({"--reset", "-o", out.string(), in.string()});
  WriteText(program.DefaultSettingsFile(), "[Resize]\nEnableResize=1\nEnableWidth=1\nWidth=50\nEnableHeight=0\n"
                                           "[File Names]\nPrefix=x_\n[JPEG]\nCompress=20\n");
  // Without --overwrite and with no terminal, this run leaves the p.jpg from the run before in
  // place. The single file name checked below shows the x_ prefix was never used, and the 100x60
  // size and quality 75 checked there are the built-in settings.
  const ProcessResult stored = program.Run({"--reset", "-o", out.string(), in.string()});

  EXPECT_EQ(blocked.exitStatus, 2);
  EXPECT_NE(blocked.err.find("--reset"), std::string::npos) << blocked.err;
  EXPECT_EQ(broken.exitStatus, 0) << broken.err;
  EXPECT_EQ(stored.exitStatus, 0) << stored.err;
  EXPECT_EQ(FileNamesIn(out), std::vector<std::string>{"p.jpg"});
  EXPECT_EQ(ImageSizeOf(out / "p.jpg"), "100x60");
  EXPECT_EQ(Magick::Image((out / "p.jpg").string()).quality(), 75u);
}

// Also: without --overwrite and without a terminal to ask at, an existing output is kept.
TEST_F(KolvaneConvert, VerboseReportsEveryFile) {
  Image("a.png", 8, 8);
  Image("b.png", 8, 8);
  WriteText(in / "c.png", "not a picture");
  fs::create_directories(out);
  WriteText(out / "b.jpg", "kept");

  // -v writes a line for every file to stderr. Two workers must not garble the lines.
  const ProcessResult r = program.Run({"-v", "-j", "2", "-o", out.string(), in.string()});

  // 1, because c.png cannot be read.
  EXPECT_EQ(r.exitStatus, 1);
  for (const std::string& line :
       {(in / "a.png").string() + " -> " + (out / "a.jpg").string() + ": converted\n",
        (in / "b.png").string() + " -> " + (out / "b.jpg").string() + ": skipped (exists)\n",
        (in / "c.png").string() + ": cannot be read"}) {
    EXPECT_NE(r.err.find(line), std::string::npos) << line << "\nin:\n" << r.err;
  }
  // The existing file is untouched: without a terminal and without --overwrite, skipping is the
  // default.
  EXPECT_EQ(ReadText(out / "b.jpg"), "kept");
}

// A list split into shares, each share on its own machine with --index-start where it begins
// in the list, names every file as one run over the whole list would.
TEST_F(KolvaneConvert, InputsFromAListInSharesNamedAsOneRun) {
  // Names with a space and a newline check that both list forms keep names whole.
  for (const char* name : {"a.png", "b c.png", "d\nnewline.png", "e.png"}) Image(name, 8, 8);
  // One path per line. The trailing empty line must be ignored rather than taken as a file.
  WriteText(temp / "first.list", (in / "a.png").string() + "\n" + (in / "b c.png").string() + "\n\n");
  // NUL-separated, for -0. This is the only way a name containing a newline can be listed.
  const std::string secondShare = (in / "d\nnewline.png").string() + '\0' + (in / "e.png").string() + '\0';
  const std::vector<std::string> naming = {"--set", "File Names.Name=2", "-o", out.string()};
  // Puts the shared naming options and output folder in front of each share's own options.
  auto args = [&](std::vector<std::string> share) {
    share.insert(share.begin(), naming.begin(), naming.end());
    return share;
  };

  const ProcessResult first = program.Run(args({"--files-from", (temp / "first.list").string()}));
  // "-" reads the list from standard input. --index-start 3 continues after the first share's two
  // files.
  const ProcessResult second = program.Run(args({"--index-start", "3", "-0", "--files-from", "-"}), secondShare);
  const ProcessResult whole = program.Run({"--set", "File Names.Name=2", "-o", (temp / "whole").string(), in.string()});

  EXPECT_EQ(first.exitStatus, 0) << first.err;
  EXPECT_EQ(second.exitStatus, 0) << second.err;
  // File Names.Name=2 puts the index first: index_name.
  EXPECT_EQ(FileNamesIn(out), (std::vector<std::string>{"1_a.jpg", "2_b c.jpg", "3_d\nnewline.jpg", "4_e.jpg"}));
  EXPECT_EQ(FileNamesIn(out), FileNamesIn(temp / "whole"));
}

TEST_F(KolvaneConvert, ParallelRunWritesTheSameBytesAsOneWorker) {
  // Varied sizes and formats, plus a collision, so that parallel scheduling has work to reorder.
  Image("a.gif", 300, 200);
  Image("a.png", 200, 300);  // collides with a.gif on a.jpg
  Image("b.tif", 640, 480);
  Image("sub/c.png", 333, 777);
  Image("d.bmp", 1024, 96);
  Image("e.png", 500, 500);
  // Many steps in one run: crop resize to width 256, a 4-pixel 3d border, a hue change, a rotation
  // and a prefix. This gives differing per-file work for the workers.
  const std::vector<std::string> settings = {
      "--overwrite", "yes", "-r", "--set", "Resize.EnableResize=1", "--set", "Resize.EnableWidth=1", "--set",
      "Resize.Width=256", "--set", "Resize.DoNothing=0", "--set", "Resize.DoCrop=2", "--set", "Border.EnableBorder=1", "--set", "Border.Width=4",
      "--set", "Border.3d=1", "--set", "Image.Hue=130", "--set", "Rotate.Rotate=1", "--set", "File Names.Prefix=p"};
  auto run = [&](const char* jobs, const fs::path& folder) {
    std::vector<std::string> args = settings;
    args.insert(args.end(), {"-j", jobs, "-o", folder.string(), in.string()});
    return program.Run(args);
  };

  const ProcessResult one = run("1", temp / "one");
  const ProcessResult two = run("2", temp / "two");

  ASSERT_EQ(one.exitStatus, 0) << one.err;
  ASSERT_EQ(two.exitStatus, 0) << two.err;
  const std::vector<std::string> names = FileNamesIn(temp / "one");
  // a.gif and a.png both give pa.jpg. With --overwrite yes the later input's result must win in
  // both runs, or the bytes below differ.
  EXPECT_EQ(names, (std::vector<std::string>{"pa.jpg", "pb.jpg", "pc.jpg", "pd.jpg", "pe.jpg"}));
  EXPECT_EQ(FileNamesIn(temp / "two"), names);
  for (const std::string& name : names)
    EXPECT_EQ(ReadText(temp / "one" / name), ReadText(temp / "two" / name)) << name;
}

// x/p.png and y/p.png name one output when the tree is flattened.
TEST_F(KolvaneConvert, KeepFoldersKeepsATreeApartAndAFlattenedCollisionIsReported) {
  struct Case {
    std::vector<std::string> options;
    std::vector<std::string> outputs;  // below the output folder
    int exitStatus;
    std::string summary;
  };
  // With --keep-folders and -r, the tree is mirrored and nothing collides. Flattened, the first
  // p.png in walk order (x/deeper/p.png) takes p.jpg, and x/p.png and y/p.png are not converted.
  // Without -r, only top.png is an input.
  const std::vector<Case> cases = {
      {{"-r", "--keep-folders"}, {"top.jpg", "x/deeper/p.jpg", "x/p.jpg", "y/p.jpg"}, 0,
       "4 converted, 0 skipped, 0 unreadable, 0 failed\n"},
      {{"-r"}, {"p.jpg", "top.jpg"}, 1,
       "2 converted, 0 skipped, 0 unreadable, 0 failed, 2 not converted (same output name)\n"},
      {{"--keep-folders"}, {"top.jpg"}, 0, "1 converted, 0 skipped, 0 unreadable, 0 failed\n"},
  };
  Image("x/p.png", 40, 30);
  Image("x/deeper/p.png", 20, 10);
  Image("y/p.png", 80, 60);
  Image("top.png", 8, 8);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const fs::path folder = temp / ("out" + std::to_string(i));
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"-o", folder.string(), in.string()});

    const ProcessResult r = program.Run(args);

    EXPECT_EQ(r.exitStatus, c.exitStatus) << i << r.err;
    std::vector<std::string> outputs;
    // Collects every file at any depth below the output folder, relative to it, so kept subfolders
    // show up.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
      if (entry.is_regular_file()) outputs.push_back(fs::relative(entry.path(), folder).string());
    std::sort(outputs.begin(), outputs.end());
    EXPECT_EQ(outputs, c.outputs) << i;
    EXPECT_EQ(r.out, c.summary) << i;
    // The exact report for y/p.png. It is expected exactly when the case fails.
    const std::string collision = (in / "y/p.png").string() + " -> " + (folder / "p.jpg").string() +
                                  ": not converted: " + (folder / "p.jpg").string() +
                                  " is also the output of an earlier file of this run";
    EXPECT_EQ(r.err.find(collision) != std::string::npos, c.exitStatus != 0) << i << r.err;
    // A collision within the run must not be reported as an existing file.
    EXPECT_EQ(r.err.find("exists"), std::string::npos) << i << r.err;
  }
  // The mirrored tree keeps each input's own picture.
  EXPECT_EQ(ImageSizeOf(temp / "out0/y/p.jpg"), "80x60");
  EXPECT_EQ(ImageSizeOf(temp / "out0/x/deeper/p.jpg"), "20x10");
}

// With the index before the name, eleven outputs sort in run order only when the index is padded.
TEST_F(KolvaneConvert, IndexDigitsMakeElevenOutputsSortInRunOrder) {
  const std::string letters = "abcdefghijk";
  for (const char letter : letters) Image(std::string(1, letter) + ".png", 8, 8);
  struct Case {
    const char* digits;
    std::vector<std::string> sorted;
  };
  // "2" pads indexes to two digits, so name order matches run order. With "0" or "1", 10 and 11
  // sort before 1_a, since '0' and '1' come before '_'.
  const std::vector<Case> cases = {
      {"2", {"01_a.jpg", "02_b.jpg", "03_c.jpg", "04_d.jpg", "05_e.jpg", "06_f.jpg", "07_g.jpg", "08_h.jpg",
             "09_i.jpg", "10_j.jpg", "11_k.jpg"}},
      {"0", {"10_j.jpg", "11_k.jpg", "1_a.jpg", "2_b.jpg", "3_c.jpg", "4_d.jpg", "5_e.jpg", "6_f.jpg", "7_g.jpg",
             "8_h.jpg", "9_i.jpg"}},
      {"1", {"10_j.jpg", "11_k.jpg", "1_a.jpg", "2_b.jpg", "3_c.jpg", "4_d.jpg", "5_e.jpg", "6_f.jpg", "7_g.jpg",
             "8_h.jpg", "9_i.jpg"}},
  };
  for (const Case& c : cases) {
    const fs::path folder = temp / (std::string("out-") + c.digits);

    const ProcessResult r = program.Run({"--set", "File Names.Name=2", "--index-digits", c.digits, "-o",
                                         folder.string(), in.string()});

    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(FileNamesIn(folder), c.sorted) << c.digits;
  }
  // Out of range: exit status 2, and the message names the setting IndexDigits.
  const ProcessResult tooMany = program.Run({"--index-digits", "10", "-o", out.string(), in.string()});
  EXPECT_EQ(tooMany.exitStatus, 2);
  EXPECT_NE(tooMany.err.find("IndexDigits"), std::string::npos) << tooMany.err;
}

TEST_F(KolvaneConvert, KeepDateGivesTheOutputItsInputsModificationTime) {
  Image("old.png", 8, 8);
  // A time well in the past, so that a fresh output's time cannot match it by chance.
  const auto inputTime = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  fs::last_write_time(in / "old.png", inputTime);
  for (const bool keep : {true, false}) {
    const fs::path folder = temp / (keep ? "kept" : "plain");
    std::vector<std::string> args{"-o", folder.string(), in.string()};
    if (keep) args.insert(args.begin(), "--keep-date");

    const ProcessResult r = program.Run(args);

    ASSERT_EQ(r.exitStatus, 0) << r.err;
    // Exact equality only with --keep-date. Otherwise the output has its own write time.
    EXPECT_EQ(fs::last_write_time(folder / "old.jpg") == inputTime, keep) << keep;
  }
}

TEST_F(KolvaneConvert, DryRunPrintsThePlanAndWritesNothing) {
  Image("a.png", 16, 16);
  Image("b.png", 16, 16);
  fs::create_directories(out);
  WriteText(out / "b.jpg", "kept");

  // -n and --dry-run are both exercised. --overwrite no makes the existing b.jpg a skip.
  const ProcessResult existing = program.Run({"-n", "--overwrite", "no", "-o", out.string(), in.string()});
  const ProcessResult missing = program.Run({"--dry-run", "-o", (temp / "new").string(), in.string()});

  EXPECT_EQ(existing.exitStatus, 0) << existing.err;
  // The plan goes to stdout as one line per input, and nothing is written.
  EXPECT_EQ(existing.out, (in / "a.png").string() + " -> " + (out / "a.jpg").string() + ": convert\n" +
                              (in / "b.png").string() + " -> " + (out / "b.jpg").string() + ": skip (exists)\n");
  EXPECT_EQ(FileNamesIn(out), std::vector<std::string>{"b.jpg"});
  EXPECT_EQ(ReadText(out / "b.jpg"), "kept");
  EXPECT_EQ(missing.exitStatus, 0) << missing.err;
  EXPECT_NE(missing.out.find("would be created"), std::string::npos) << missing.out;
  // Even the missing output folder is only announced, never made.
  EXPECT_FALSE(fs::exists(temp / "new"));
}

// Without -o the output folder is the settings' one, else the inputs' own.
TEST_F(KolvaneConvert, NewOutputsTakeTheUmask) {
  Image("photo.png", 16, 12);
  // Setting 0 returns the mask in force, so it can be restored after the loop.
  const mode_t previous = ::umask(0);
  for (const mode_t mask : {mode_t{077}, mode_t{022}}) {
    // A fresh output folder each time, so the file is newly created and takes the current mask.
    fs::remove_all(out);
    ::umask(mask);  // the program inherits it
    const ProcessResult r = program.Run({"-o", out.string(), in.string()});
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    struct stat info {};
    ASSERT_EQ(::stat((out / "photo.jpg").c_str(), &info), 0);
    // New files request 0666. Mask 077 leaves 0600, and 022 leaves 0644.
    EXPECT_EQ(info.st_mode & 07777, 0666 & ~mask) << "umask " << std::oct << mask;
  }
  ::umask(previous);
}

TEST_F(KolvaneConvert, CreatesAMissingOutputFolderAndDefaultsToTheSettingsFolderThenTheInputsFolder) {
  Image("a.png", 16, 16);
  Image("sub/b.png", 16, 16);

  // A missing output folder is created with its parents, and its creation is reported on stderr.
  const ProcessResult created = program.Run({"-o", (temp / "new/deeper").string(), (in / "a.png").string()});
  // No -o and no default settings file: the output goes beside the input, in in/sub.
  const ProcessResult beside = program.Run({(in / "sub/b.png").string()});
  fs::create_directories(program.DefaultSettingsFile().parent_path());
  // The folder name contains a space. EnableResize=0 keeps the settings otherwise plain.
  WriteText(program.DefaultSettingsFile(),
            "[Resize]\nEnableResize=0\n[File Names]\nFolder=" + (temp / "from settings").string() + "\n");
  const ProcessResult stored = program.Run({(in / "a.png").string()});

  EXPECT_EQ(created.exitStatus, 0) << created.err;
  EXPECT_TRUE(fs::exists(temp / "new/deeper/a.jpg"));
  EXPECT_NE(created.err.find("created output folder"), std::string::npos) << created.err;
  EXPECT_EQ(beside.exitStatus, 0) << beside.err;
  EXPECT_TRUE(fs::exists(in / "sub/b.jpg"));
  EXPECT_EQ(stored.exitStatus, 0) << stored.err;
  EXPECT_EQ(FileNamesIn(temp / "from settings"), std::vector<std::string>{"a.jpg"});
  // The settings folder takes precedence over the input's own folder.
  EXPECT_FALSE(fs::exists(in / "a.jpg"));
}

}  // namespace
}  // namespace kolvane::test
