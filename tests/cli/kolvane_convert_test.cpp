// kolvane-convert end to end: the built program run on fixtures made here.

#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_support.h"
#include "convert_process.h"

namespace kolvane::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFit800x600 =
    "[Resize]\nEnableResize=1\nEnableWidth=1\nWidth=800\nEnableHeight=1\nHeight=600\n"
    "DoNothing=1\nDoCrop=0\nDoStretch=0\n";

class KolvaneConvert : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(in); }

  void Image(const std::string& name, unsigned width, unsigned height) {
    fs::create_directories((in / name).parent_path());
    WriteImage(MakeGradientImage(width, height), in / name);
  }

  TempDir temp;
  ConvertProcess program{temp.path()};
  fs::path in = temp / "in";
  fs::path out = temp / "out";
};

TEST_F(KolvaneConvert, ConvertsTheImagesOfAFolderToTheSizesOfTheSettings) {
  Image("wide.png", 1600, 1200);
  Image("tall.png", 600, 1600);
  WriteText(in / "notes.txt", "not an image");
  WriteText(temp / "fit.atg", kFit800x600);

  const ProcessResult r = program.Run({"-s", (temp / "fit.atg").string(), "-o", out.string(), in.string()});

  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(FileNamesIn(out), (std::vector<std::string>{"tall.jpg", "wide.jpg"}));
  EXPECT_EQ(ImageSizeOf(out / "wide.jpg"), "800x600");
  EXPECT_EQ(ImageSizeOf(out / "tall.jpg"), "225x600");
  EXPECT_EQ(r.out, "2 converted, 0 skipped, 0 unreadable, 0 failed\n");
}

TEST_F(KolvaneConvert, UsesTheDefaultSettingsFileWithItsJpegSectionUnderTheOverrides) {
  Image("photo.png", 1600, 1200);
  fs::create_directories(program.DefaultSettingsFile().parent_path());
  WriteText(program.DefaultSettingsFile(), std::string(kFit800x600) +
                                               "[File Names]\nPrefix=web_\n[JPEG]\nCompress=90\nSmooth=0\nEnableProgress=1\n");

  const ProcessResult plain = program.Run({"-o", out.string(), (in / "photo.png").string()});
  const ProcessResult overridden = program.Run({"-o", (temp / "out2").string(), "--set", "JPEG.Compress=40", "--set",
                                                "File Names.Prefix=small_", "--set", "Resize.Width=400",
                                                (in / "photo.png").string()});

  ASSERT_EQ(plain.exitStatus, 0) << plain.err;
  ASSERT_EQ(overridden.exitStatus, 0) << overridden.err;
  Magick::Image first((out / "web_photo.jpg").string());
  EXPECT_EQ(first.quality(), 90u);
  EXPECT_EQ(ImageSizeOf(out / "web_photo.jpg"), "800x600");
  Magick::Image second((temp / "out2/small_photo.jpg").string());
  EXPECT_EQ(second.quality(), 40u);
  EXPECT_EQ(ImageSizeOf(temp / "out2/small_photo.jpg"), "400x300");
}

TEST_F(KolvaneConvert, IndexesRunOnAcrossSubFoldersAndInputsInTheOrderGiven) {
  struct Case {
    bool recursive;
    std::vector<std::string> outputs;
  };
  const std::vector<Case> cases = {
      {true, {"b_3.jpg", "odd_5.jpg", "w_6.jpg", "x_2.jpg", "y_1.jpg", "z_4.jpg"}},
      {false, {"b_1.jpg", "odd_2.jpg", "w_3.jpg"}},
  };
  Image("a/deeper/y.png", 8, 8);
  Image("a/x.png", 8, 8);
  Image("b.png", 8, 8);
  Image("c/z.png", 8, 8);
  WriteImage(MakeGradientImage(8, 8), temp / "odd.png");
  fs::rename(temp / "odd.png", temp / "odd.dat");  // a file input is taken whatever its name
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

TEST_F(KolvaneConvert, TwoInputsOfOneOutputAreSettledInInputOrder) {
  struct Case {
    const char* overwrite;
    const char* size;  // a.gif is 40x30, a.png (later in name order) 80x60
    const char* summary;
  };
  Image("a.gif", 40, 30);
  Image("a.png", 80, 60);
  for (const Case& c : {Case{"yes", "80x60", "2 converted, 0 skipped"}, Case{"no", "40x30", "1 converted, 1 skipped"}}) {
    const fs::path folder = temp / (std::string("out-") + c.overwrite);

    const ProcessResult r = program.Run({"--overwrite", c.overwrite, "-j", "2", "-o", folder.string(), in.string()});

    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(FileNamesIn(folder), std::vector<std::string>{"a.jpg"});
    EXPECT_EQ(ImageSizeOf(folder / "a.jpg"), c.size) << c.overwrite;
    EXPECT_TRUE(r.out.starts_with(c.summary)) << r.out;
  }
}

TEST_F(KolvaneConvert, AsksAboutExistingOutputsInInputOrderWithTheDialogsAnswers) {
  struct Case {
    const char* typed;
    std::vector<std::string> sizes;  // of p1.jpg, p2.jpg, p3.jpg afterwards; they start at 10x10
  };
  const std::vector<Case> cases = {
      {"n\nhuh\ny\nn\n", {"10x10", "20x20", "10x10"}},  // an answer that is none is asked again
      {"y\nl\n", {"20x20", "10x10", "10x10"}},          // No to All stands
      {"n\na\n", {"10x10", "20x20", "20x20"}},          // Yes to All stands
      {"y\nc\n", {"20x20", "10x10", "10x10"}},          // Cancel: nothing after it
      {"", {"10x10", "10x10", "10x10"}},                // no answer at all: Cancel
  };
  for (const char* name : {"p1", "p2", "p3"}) Image(std::string(name) + ".png", 20, 20);
  for (const Case& c : cases) {
    fs::remove_all(out);
    fs::create_directories(out);
    for (const char* name : {"p1", "p2", "p3"}) WriteImage(MakeGradientImage(10, 10), out / (std::string(name) + ".jpg"));

    const ProcessResult r = program.Run({"--overwrite", "ask", "-o", out.string(), in.string()}, c.typed);

    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ((std::vector{ImageSizeOf(out / "p1.jpg"), ImageSizeOf(out / "p2.jpg"), ImageSizeOf(out / "p3.jpg")}), c.sizes)
        << c.typed;
  }
}

TEST_F(KolvaneConvert, ParallelRunWritesTheSameBytesAsOneWorker) {
  Image("a.gif", 300, 200);
  Image("a.png", 200, 300);  // collides with a.gif on a.jpg
  Image("b.tif", 640, 480);
  Image("sub/c.png", 333, 777);
  Image("d.bmp", 1024, 96);
  Image("e.png", 500, 500);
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
  EXPECT_EQ(names, (std::vector<std::string>{"pa.jpg", "pb.jpg", "pc.jpg", "pd.jpg", "pe.jpg"}));
  EXPECT_EQ(FileNamesIn(temp / "two"), names);
  for (const std::string& name : names)
    EXPECT_EQ(ReadText(temp / "one" / name), ReadText(temp / "two" / name)) << name;
}

TEST_F(KolvaneConvert, DryRunPrintsThePlanAndWritesNothing) {
  Image("a.png", 16, 16);
  Image("b.png", 16, 16);
  fs::create_directories(out);
  WriteText(out / "b.jpg", "kept");

  const ProcessResult existing = program.Run({"-n", "--overwrite", "no", "-o", out.string(), in.string()});
  const ProcessResult missing = program.Run({"--dry-run", "-o", (temp / "new").string(), in.string()});

  EXPECT_EQ(existing.exitStatus, 0) << existing.err;
  EXPECT_EQ(existing.out, (in / "a.png").string() + " -> " + (out / "a.jpg").string() + ": convert\n" +
                              (in / "b.png").string() + " -> " + (out / "b.jpg").string() + ": skip (exists)\n");
  EXPECT_EQ(FileNamesIn(out), std::vector<std::string>{"b.jpg"});
  EXPECT_EQ(ReadText(out / "b.jpg"), "kept");
  EXPECT_EQ(missing.exitStatus, 0) << missing.err;
  EXPECT_NE(missing.out.find("would be created"), std::string::npos) << missing.out;
  EXPECT_FALSE(fs::exists(temp / "new"));
}

TEST_F(KolvaneConvert, CreatesAMissingOutputFolderAndDefaultsToTheInputsFolder) {
  Image("a.png", 16, 16);
  Image("sub/b.png", 16, 16);

  const ProcessResult created = program.Run({"-o", (temp / "new/deeper").string(), (in / "a.png").string()});
  const ProcessResult beside = program.Run({(in / "sub/b.png").string()});

  EXPECT_EQ(created.exitStatus, 0) << created.err;
  EXPECT_TRUE(fs::exists(temp / "new/deeper/a.jpg"));
  EXPECT_NE(created.err.find("created output folder"), std::string::npos) << created.err;
  EXPECT_EQ(beside.exitStatus, 0) << beside.err;
  EXPECT_TRUE(fs::exists(in / "sub/b.jpg"));
}

}  // namespace
}  // namespace kolvane::test
