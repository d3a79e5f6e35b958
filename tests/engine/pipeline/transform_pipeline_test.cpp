/*
 * Drives TransformPipeline end to end on small generated images written to a temporary directory.
 * Load decodes a file and runs every stage: CurrentImage is the decoded picture and FinalImage the
 * last stage's output. RunPipeline reruns from a named stage using the results kept from earlier
 * stages, and stop callbacks can end a run early, leaving the stage to resume at. With the preview
 * on, as in a new pipeline, the final image is fitted into previewBox; ConvertMode turns it off so
 * the final image is the full-size output. Reduced decoding reads below full size, and several
 * tests check that it keeps the output's size and look.
 */
#include <gtest/gtest.h>

#include "engine/pipeline/transform_pipeline.h"
#include "support/test_support.h"

namespace kolvane {
namespace {

namespace fs = std::filesystem;
using test::MakeGradientImage;
using test::TempDir;
using test::WriteImage;

// Narrowed to 32 bits to compare against Size; the test images are far smaller than that limit.
Size SizeOf(const Magick::Image& image) {
  return {static_cast<std::uint32_t>(image.columns()), static_cast<std::uint32_t>(image.rows())};
}

// Red, green and blue of a pixel as 8-bit values.
std::array<int, 3> Rgb(const Magick::Image& image, int x, int y) {
  const Magick::ColorRGB c = image.pixelColor(x, y);
  // Adding 0.5 before truncating rounds each channel from the 0..1 range to the nearest 0..255
  // value.
  return {int(c.red() * 255 + 0.5), int(c.green() * 255 + 0.5), int(c.blue() * 255 + 0.5)};
}

class PipelineTest : public testing::Test {
 protected:
  // Writes a w x h gradient and returns its path. Tests read the red ramp as rising left to right
  // and the green ramp as rising top to bottom.
  std::string Fixture(const std::string& name, unsigned w, unsigned h) {
    const auto path = dir / name;
    WriteImage(MakeGradientImage(w, h), path);
    return path.string();
  }
  void ConvertMode() { pipeline.SetPreviewEnabled(false); }
  // Every helper uses the fixture's shared settings and previewBox, so a test changes them before
  // calling Load or Run.
  bool Load(const fs::path& path) { return pipeline.LoadCurrentImage(path, settings, previewBox); }
  std::optional<PipelineStage> Run(PipelineStage from) { return pipeline.RunPipeline(from, settings, previewBox); }

  TempDir dir;
  ConversionSettings settings;
  Size previewBox{200, 150};
  TransformPipeline pipeline;
};

TEST_F(PipelineTest, LoadRunsAllStagesAndDrawsAPreview) {
  ASSERT_TRUE(Load(Fixture("photo-1600x1200.png", 1600, 1200)));
  EXPECT_EQ(SizeOf(*pipeline.CurrentImage()), (Size{1600, 1200}));
  // 1600 x 1200 and 200 x 150 share a 4:3 ratio, so the preview fills the box exactly.
  EXPECT_EQ(SizeOf(*pipeline.FinalImage()), (Size{200, 150}));  // reduced to the preview box
  EXPECT_TRUE(pipeline.FinishedLastRun());
}

TEST_F(PipelineTest, ConversionWorksAtFullSizeWithoutDrawing) {
  ConvertMode();
  settings.Resize.EnableResize = true;  // height 600, the reset values
  ASSERT_TRUE(Load(Fixture("tall-100x117.png", 100, 117)));
  // Same rounding as the plan test: 100 x 117 at height 600 gives width 512 and height 599.
  EXPECT_EQ(SizeOf(*pipeline.FinalImage()), (Size{512, 599}));
}

TEST_F(PipelineTest, CropToFitCutsAtTheAnchor) {
  ConvertMode();
  ResizeGroup& r = settings.Resize;
  r.EnableResize = r.EnableWidth = r.EnableHeight = true;
  r.Width = 800;
  r.Height = 600;
  r.DoNothing = false;
  r.DoCrop = true;
  r.CropAnchor = AnchorRightBottom;
  // Covering 800 x 600 turns 1200 x 1600 into 800 x 1066; the right-bottom anchor keeps rows 466
  // to 1065.
  ASSERT_TRUE(Load(Fixture("portrait-1200x1600.png", 1200, 1600)));
  const Magick::Image& out = *pipeline.FinalImage();
  ASSERT_EQ(SizeOf(out), (Size{800, 600}));
  // The bottom of the picture remains: green (the vertical ramp) is high at the bottom row.
  EXPECT_GT(Rgb(out, 400, 599)[1], 250);
  // The output's top row lies 466 rows into the scaled picture, so its green is well above that of
  // the uncut top.
  EXPECT_GT(Rgb(out, 400, 0)[1], 100);
  // The crop must leave no page offset for the written file to carry.
  EXPECT_EQ(out.page().xOff(), 0);
  EXPECT_EQ(out.page().yOff(), 0);
}

// A GIF frame may sit at an offset on a larger canvas, and a PNG may carry one (oFFs): the crop
// must still cut the picture's own pixels, with or without reduced decoding.
TEST_F(PipelineTest, CropToFitIgnoresAPageOffsetTheFileCarries) {
  struct Case {
    const char* file;
    unsigned crop;  // a square of this side
    int anchor;
  };
  ConvertMode();
  ResizeGroup& r = settings.Resize;
  r.EnableResize = r.EnableWidth = r.EnableHeight = true;
  r.DoNothing = false;
  r.DoCrop = true;
  for (const char* file : {"offset.gif", "offset.png"}) {
    Magick::Image picture = MakeGradientImage(60, 40);
    // A 60 x 40 picture on a 90 x 60 page at offset 13, 7. A crop measured in page coordinates
    // would cut the wrong pixels or reach past the picture.
    picture.page(Magick::Geometry(90, 60, 13, 7));
    WriteImage(picture, dir / file);
  }
  const Case cases[] = {
      {"offset.gif", 30, AnchorLeftTop}, {"offset.gif", 30, AnchorCenter}, {"offset.gif", 30, AnchorRightBottom},
      {"offset.png", 30, AnchorCenter},  {"offset.png", 40, AnchorLeftTop},
  };
  // Every case runs with both full and reduced decoding, with the square's side and the anchor set
  // before each load.
  for (const bool reduced : {false, true}) {
    pipeline.SetReducedDecoding(reduced);
    for (const Case& c : cases) {
      r.Width = r.Height = static_cast<int>(c.crop);
      r.CropAnchor = c.anchor;
      ASSERT_TRUE(Load(dir / c.file)) << c.file;
      EXPECT_EQ(SizeOf(*pipeline.FinalImage()), (Size{c.crop, c.crop})) << c.file << " anchor " << c.anchor;
    }
  }
  // Cropped to its own size, a picture keeps every pixel.
  r.Width = 60;
  r.Height = 40;
  ASSERT_TRUE(Load(dir / "offset.png"));
  EXPECT_EQ(SizeOf(*pipeline.FinalImage()), (Size{60, 40}));
  // The bottom-right pixel equals the decoded one, so no pixel was shifted by the offset.
  EXPECT_EQ(Rgb(*pipeline.FinalImage(), 59, 39), Rgb(*pipeline.CurrentImage(), 59, 39));
}

TEST_F(PipelineTest, BordersGrowTheImageByTwiceTheirWidth) {
  ConvertMode();
  settings.Border.EnableBorder = true;
  settings.Border.Color = MakeColorRef(255, 0, 0);
  const std::string file = Fixture("small-40x30.png", 40, 30);
  struct Case {
    bool threeD;
    int width;
    Size expected;
  } cases[] = {{false, 0, {40, 30}}, {false, 4, {48, 38}}, {true, 0, {40, 30}}, {true, 5, {50, 40}}};
  for (const Case& c : cases) {
    settings.Border.ThreeD = c.threeD;
    settings.Border.Width = c.width;
    ASSERT_TRUE(Load(file));
    EXPECT_EQ(SizeOf(*pipeline.FinalImage()), c.expected) << c.threeD << " " << c.width;
  }
  settings.Border.ThreeD = false;
  settings.Border.Width = 3;
  // Reruns only the border stage on the kept earlier results; its corner pixel must then be the
  // border colour.
  Run(FromBorder);
  EXPECT_EQ(Rgb(*pipeline.FinalImage(), 0, 0), (std::array<int, 3>{255, 0, 0}));
}

TEST_F(PipelineTest, ThreeDBorderHasLightAndDarkEdgesThatTurnWithTheImage) {
  ConvertMode();
  // Enabled, width 6, grey, 3D: the framed picture is 52 x 42, so pixels (1, 1) and (50, 40) lie
  // in the outer bevel's top-left and bottom-right.
  settings.Border = {true, 6, MakeColorRef(128, 128, 128), true};
  ASSERT_TRUE(Load(Fixture("frame-40x30.png", 40, 30)));
  const Magick::Image& framed = *pipeline.FinalImage();
  const int topLeft = Rgb(framed, 1, 1)[0];      // outer bevel, top: lit
  const int bottomRight = Rgb(framed, 50, 40)[0];  // outer bevel, bottom: shaded
  EXPECT_GT(topLeft, bottomRight);

  settings.Rotate = Rotate180;
  Run(FromRotateColour);
  const Magick::Image& turned = *pipeline.FinalImage();
  // After a half turn the shading is reversed: the top-left is now darker than the bottom-right.
  EXPECT_LT(Rgb(turned, 1, 1)[0], Rgb(turned, 50, 40)[0]);
}

TEST_F(PipelineTest, RotationIsAnExactQuarterTurn) {
  ConvertMode();
  ASSERT_TRUE(Load(Fixture("wide-40x30.png", 40, 30)));
  const std::array<int, 3> corner = Rgb(*pipeline.FinalImage(), 39, 0);  // top right: red ramp high
  settings.Rotate = Rotate90;
  Run(FromRotateColour);
  ASSERT_EQ(SizeOf(*pipeline.FinalImage()), (Size{30, 40}));
  // Clockwise: the top-right corner moves to the bottom right.
  EXPECT_EQ(Rgb(*pipeline.FinalImage(), 29, 39), corner);
  // kNoListEntry means no rotation, so the size returns to 40 x 30.
  settings.Rotate = kNoListEntry;
  Run(FromRotateColour);
  EXPECT_EQ(SizeOf(*pipeline.FinalImage()), (Size{40, 30}));
}

TEST_F(PipelineTest, ModulationShiftsLightnessAndNeutralKeepsPixels) {
  ConvertMode();
  ASSERT_TRUE(Load(Fixture("colours-40x30.png", 40, 30)));
  const std::array<int, 3> neutral = Rgb(*pipeline.FinalImage(), 20, 15);
  const std::array<int, 3> original = Rgb(*pipeline.CurrentImage(), 20, 15);
  // Default colour settings leave each channel within one step of the decoded pixel.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(neutral[i], original[i], 1);

  settings.Image.Lightness = 0;
  Run(FromRotateColour);
  // Lightness 0 turns the sampled pixel fully black.
  EXPECT_EQ(Rgb(*pipeline.FinalImage(), 20, 15), (std::array<int, 3>{0, 0, 0}));
  settings.Image.Lightness = 350;  // a file's value beyond the slider counts as 200
  Run(FromRotateColour);
  const auto clamped = Rgb(*pipeline.FinalImage(), 20, 15);
  settings.Image.Lightness = 200;
  Run(FromRotateColour);
  EXPECT_EQ(Rgb(*pipeline.FinalImage(), 20, 15), clamped);
}

TEST_F(PipelineTest, NeutralModulationLeavesEveryPixelExactly) {
  ConvertMode();
  Magick::Image noise(Magick::Geometry(64, 64), Magick::Color("grey50"));
  noise.addNoise(Magick::GaussianNoise);
  noise.addNoise(Magick::ImpulseNoise);
  noise.write((dir / "noise.png").string());
  ASSERT_TRUE(Load((dir / "noise.png").string()));
  Magick::Image modulated(*pipeline.CurrentImage());
  modulated.modulate(100.0, 100.0, 100.0);
  Magick::Image final(*pipeline.FinalImage());
  // Magick++'s one-argument compare tests for equality. Neutral settings must therefore match both
  // a 100/100/100 modulate and the decoded picture exactly, and the noise makes any rounding
  // change visible.
  EXPECT_TRUE(modulated.compare(final));
  EXPECT_TRUE(final.compare(*pipeline.CurrentImage()));
}

TEST_F(PipelineTest, LaterStagesRerunFromTheKeptResults) {
  ConvertMode();
  settings.Resize.EnableResize = true;
  settings.Resize.Height = 300;
  ASSERT_TRUE(Load(Fixture("photo-800x600.png", 800, 600)));
  // Changing the resize alone does not rerun it when only the border stage is asked for.
  settings.Resize.Height = 100;
  settings.Border = {true, 10, 0, false};
  Run(FromBorder);
  // Rerunning the resize at height 100 would give 133 x 100 plus the border, 153 x 120. 420 x 320
  // is the kept 400 x 300 with 10 added on each side.
  EXPECT_EQ(SizeOf(*pipeline.FinalImage()), (Size{420, 320}));
}

TEST_F(PipelineTest, AFailedLoadKeepsTheStages) {
  ASSERT_TRUE(Load(Fixture("good.png", 40, 30)));
  test::WriteText(dir / "broken.png", "not an image at all");
  // The failed load clears the current image but keeps each stage's earlier result and records a
  // reason.
  EXPECT_FALSE(Load((dir / "broken.png").string()));
  EXPECT_FALSE(pipeline.FinishedLastRun());
  EXPECT_FALSE(pipeline.CurrentImage());
  EXPECT_TRUE(pipeline.FinalImage());
  EXPECT_FALSE(pipeline.LastLoadFailure().empty());

  Run(FromResize);  // no current image: nothing happens
  EXPECT_FALSE(pipeline.FinishedLastRun());
  Run(FromBorder);  // the kept stages still work
  EXPECT_TRUE(pipeline.FinishedLastRun());

  // A later good load works again after the failure.
  EXPECT_TRUE(Load((dir / "good.png").string()));
}

TEST_F(PipelineTest, AFileReadWithAWarningIsConvertedNormally) {
  ConvertMode();
  settings.Border = {true, 2, 0, true};
  settings.Rotate = Rotate90;
  const auto whole = dir / "whole.jpg";
  WriteImage(MakeGradientImage(200, 100), whole);
  const std::string bytes = test::ReadText(whole);
  // Keeps two thirds of the file, so the decoder meets a premature end of the data.
  test::WriteText(dir / "truncated.jpg", bytes.substr(0, bytes.size() * 2 / 3));
  // The read records a warning ("premature end of JPEG file"); no later step may raise it.
  ASSERT_TRUE(Load((dir / "truncated.jpg").string()));
  // 200 x 100 turned a quarter is 100 x 200, and the 3D border of 2 adds 4 each way.
  EXPECT_EQ(SizeOf(*pipeline.FinalImage()), (Size{104, 204}));
}

TEST_F(PipelineTest, OnlyTheFirstFrameOfAnAnimationReachesTheStages) {
  ConvertMode();
  std::vector<Magick::Image> frames{MakeGradientImage(40, 30), Magick::Image(Magick::Geometry(40, 30), "blue")};
  Magick::writeImages(frames.begin(), frames.end(), (dir / "two-frames.gif").string());
  ASSERT_TRUE(Load((dir / "two-frames.gif").string()));
  // The second frame is solid blue and the first frame's corner is not, so only the first frame
  // was used.
  EXPECT_NE(Rgb(*pipeline.FinalImage(), 0, 0), (std::array<int, 3>{0, 0, 255}));
}

TEST_F(PipelineTest, ReducedDecodingGivesTheSameOutputSize) {
  ConvertMode();
  pipeline.SetReducedDecoding(true);
  ResizeGroup& r = settings.Resize;
  r.EnableResize = r.EnableWidth = r.EnableHeight = true;
  r.Width = 250;
  r.Height = 250;
  const auto jpeg = dir / "big-2000x1500.jpg";
  WriteImage(MakeGradientImage(2000, 1500), jpeg);
  ASSERT_TRUE(Load(jpeg.string()));
  // Decoded reduced, yet never below the 250 columns the output needs.
  EXPECT_LT(pipeline.CurrentImage()->columns(), 2000u);  // decoded at a reduced scale
  EXPECT_GE(pipeline.CurrentImage()->columns(), 250u);
  // Fitting 2000 x 1500 into 250 x 250 gives 250 x 187.5, rounded down to 187, the same as a full
  // decode.
  EXPECT_EQ(SizeOf(*pipeline.FinalImage()), (Size{250, 187}));
}

// A JPEG with edges and flat parts, so that a reduction that loses or moves detail shows.
std::string WritePhotoLikeJpeg(const fs::path& path, unsigned width, unsigned height) {
  Magick::Image picture = MakeGradientImage(width, height);
  picture.fillColor("black");
  picture.draw(Magick::DrawableRectangle(width / 8, height / 8, width / 4, height * 7 / 8));
  picture.fillColor("white");
  picture.draw(Magick::DrawableCircle(width * 2 / 3, height / 2, width * 2 / 3, height * 7 / 8));
  WriteImage(picture, path);
  return path.string();
}

TEST_F(PipelineTest, APreviewDecodedReducedLooksLikeOneDecodedWhole) {
  const std::string jpeg = WritePhotoLikeJpeg(dir / "photo-2400x1600.jpg", 2400, 1600);
  // With neither crop nor stretch, the DoNothing mode (fit without enlarging) is ticked.
  auto resize = [](int w, int h, bool crop, bool stretch) {
    ResizeGroup r;
    r.EnableResize = r.EnableWidth = r.EnableHeight = true;
    r.Width = w;
    r.Height = h;
    r.DoNothing = !crop && !stretch;
    r.DoCrop = crop;
    r.CropAnchor = AnchorCenter;
    r.DoStretch = stretch;
    return r;
  };
  // Root mean square differences, as a share of the range. A crop cut from a picture decoded with
  // little more detail than the preview's may start half a decoded pixel away from the output's.
  constexpr double kSame = 0.01, kSameCropped = 0.02;
  struct Case {
    const char* name;
    ResizeGroup resize;
    double tolerance;
  } cases[] = {
      {"no resize", ResizeGroup{}, kSame},
      {"fit into 800 x 600", resize(800, 600, false, false), kSame},
      {"crop a square at the centre", resize(900, 900, true, false), kSameCropped},
      {"stretch", resize(2000, 500, false, true), kSame},
      {"an output smaller than the box", resize(90, 60, false, false), kSame},
  };
  for (const Case& c : cases) {
    // The 156 x 117 box is smaller than every case's output except the 90 x 60 one.
    previewBox = {156, 117};
    settings.Resize = c.resize;
    // Two fresh pipelines per case, one decoding whole and one reduced, read the same file with
    // the same settings.
    TransformPipeline whole, reduced;
    reduced.SetReducedDecoding(true);
    ASSERT_TRUE(whole.LoadCurrentImage(jpeg, settings, previewBox));
    ASSERT_TRUE(reduced.LoadCurrentImage(jpeg, settings, previewBox));
    EXPECT_LT(reduced.CurrentImage()->columns(), 2400u) << c.name;
    const Magick::Image& expected = *whole.FinalImage();
    Magick::Image got = *reduced.FinalImage();
    ASSERT_EQ(SizeOf(got), SizeOf(expected)) << c.name;
    // Root mean square error as a share of the range; crops get the looser bound for the
    // half-pixel shift described above.
    EXPECT_LT(got.compare(expected, Magick::RootMeanSquaredErrorMetric), c.tolerance) << c.name;
    // Prints each case's measured error with the test output.
    printf("RMSE %s %f\n", c.name, got.compare(expected, Magick::RootMeanSquaredErrorMetric));
  }
}

TEST_F(PipelineTest, APictureDecodedReducedForASmallOutputLacksDetailForTheWholePreview) {
  const std::string jpeg = WritePhotoLikeJpeg(dir / "photo-2400x1600.jpg", 2400, 1600);
  pipeline.SetReducedDecoding(true);
  previewBox = {156, 117};
  settings.Resize.EnableResize = true;
  settings.Resize.Height = 75;
  ASSERT_TRUE(Load(jpeg));
  // With the output 75 rows high, the reduced decode holds only 112 x 74, which serves that
  // output's preview. Once resizing is off, the preview shows the whole picture at 156 x 117,
  // which 112 x 74 cannot supply.
  EXPECT_EQ(SizeOf(*pipeline.CurrentImage()), (Size{112, 74}));  // the output's size
  EXPECT_TRUE(pipeline.CurrentImageServesPreview(settings, previewBox));
  settings.Resize.EnableResize = false;
  EXPECT_FALSE(pipeline.CurrentImageServesPreview(settings, previewBox));
}

TEST_F(PipelineTest, AStoppedRunLeavesTheStageItStoppedAtForLater) {
  ASSERT_TRUE(Load(Fixture("photo-400x300.png", 400, 300)));
  // Stopped before the border step: the resize is done, the rest is left.
  int asked = 0;
  // The first check returns false, so the resize stage runs. The second returns true, stopping
  // before the border stage, and the run returns that stage.
  pipeline.SetStop({[&] { return ++asked > 1; }, {}});
  EXPECT_EQ(Run(FromResize), FromBorder);
  EXPECT_FALSE(pipeline.FinishedLastRun());
  // Abandoned inside the resize step's operation: the stage is left to be rebuilt.
  pipeline.SetStop({[] { return false; }, [] { return true; }});
  EXPECT_EQ(Run(FromResize), FromResize);
  EXPECT_FALSE(pipeline.FinishedLastRun());
  // With no stop set the run completes and returns nullopt, leaving a preview of 400 x 300 reduced
  // to 200 x 150.
  pipeline.SetStop({});
  EXPECT_EQ(Run(FromResize), std::nullopt);
  EXPECT_EQ(SizeOf(*pipeline.FinalImage()), (Size{200, 150}));
}

TEST_F(PipelineTest, AReadAbandonedWhileItDecodesIsAStoppedRun) {
  pipeline.SetReducedDecoding(true);
  pipeline.SetStop({[] { return false; }, [] { return true; }});
  const std::string jpeg = WritePhotoLikeJpeg(dir / "photo-2400x1600.jpg", 2400, 1600);
  // Load still returns true for an abandoned read, but it keeps no current image and reports the
  // stop at the resize stage.
  EXPECT_TRUE(Load(jpeg));
  EXPECT_EQ(pipeline.StoppedAt(), FromResize);
  EXPECT_FALSE(pipeline.CurrentImage());
  EXPECT_FALSE(pipeline.FinishedLastRun());
  pipeline.SetStop({});
  EXPECT_TRUE(Load(jpeg));
  EXPECT_TRUE(pipeline.FinishedLastRun());
}

}  // namespace
}  // namespace kolvane
