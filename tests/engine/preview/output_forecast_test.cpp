/*
 * Checks that the preview's forecasts agree with what a conversion then writes. ForecastOutput
 * gives the output path and pixel size, or a refusal. JpegSizeForecaster gives the byte count, or
 * the reason a file can't be converted, through a callback from its own thread. The main test runs
 * a table of settings, for three inputs and for several output formats, through both forecasts and
 * through a Convert Selection, then compares path, pixel size and file size. The other tests cover
 * a naming refusal, an unreadable file, cancelled requests and an answer overtaken by a newer
 * request.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>

#include "engine/decode/image_loader.h"
#include "engine/preview/jpeg_size_forecaster.h"
#include "engine/preview/output_forecast.h"
#include "engine/run/conversion_run.h"
#include "settings/output_format.h"
#include "support/convert_selection.h"
#include "support/test_support.h"

namespace kolvane {
namespace {

using test::MakeGradientImage;
using test::TempDir;
using test::WriteImage;
namespace fs = std::filesystem;

// The byte size the forecaster finds, waited for.
std::optional<JpegSizeForecast> ForecastBytes(const std::string& input, const ConversionSettings& settings,
                                              const JpegParameters& jpeg) {
  // The callback runs on the forecaster's thread, so `found` is written and read under the mutex.
  // If no answer ever came, nullopt is returned.
  std::mutex mutex;
  std::optional<JpegSizeForecast> found;
  JpegSizeForecaster forecaster([&](const JpegSizeForecast& forecast) {
    const std::lock_guard lock(mutex);
    found = forecast;
  });
  forecaster.Request(input, settings, jpeg);
  // Returns once the request has been handled, so by then `found` holds its answer, if one was
  // given.
  forecaster.WaitUntilIdle();
  const std::lock_guard lock(mutex);
  return found;
}

Size WrittenSize(const std::string& path) {
  Magick::Image image;
  // ping reads the picture's attributes, not its pixels, which is enough for the width and height.
  image.ping(path);
  return {static_cast<std::uint32_t>(image.columns()), static_cast<std::uint32_t>(image.rows())};
}

struct Case {
  const char* name;
  std::function<void(ConversionSettings&)> set;
  JpegParameters jpeg;
  bool everyFormat = false;  // tried in every output format, not in JPEG alone
};

// Enables resizing, and each side only as asked. All the other resize fields keep their defaults.
ResizeGroup Sides(bool width, int w, bool height, int h) {
  ResizeGroup resize;
  resize.EnableResize = true;
  resize.EnableWidth = width;
  resize.Width = w;
  resize.EnableHeight = height;
  resize.Height = h;
  return resize;
}

// Both sides are enabled, and DoNothing is cleared so that DoCrop is the mode in force.
ResizeGroup Crop(int w, int h, int anchor) {
  ResizeGroup resize = Sides(true, w, true, h);
  resize.DoNothing = false;
  resize.DoCrop = true;
  resize.CropAnchor = anchor;
  return resize;
}

// What the forecast tells of a file (its name, its size in pixels, the bytes of its output file) is
// what a Convert Selection of that file then writes: for pictures decoded whole (PNG) and reduced
// (JPEG), and for a photo stored sideways, which is turned upright as it is loaded; in each output
// format.
TEST(OutputForecast, TellsWhatAConversionOfTheFileWrites) {
  TempDir dir;
  const fs::path in = dir / "in", out = dir / "out";
  fs::create_directories(in);
  const std::string inputs[] = {(in / "drawing.png").string(), (in / "photo.jpg").string(),
                                (in / "sideways.jpg").string()};
  WriteImage(MakeGradientImage(317, 211), inputs[0]);
  WriteImage(MakeGradientImage(1203, 901), inputs[1]);
  // The third input is stored with EXIF orientation 6, so the forecast must reach the same upright
  // size the run writes.
  WriteImage(test::StoredWithOrientation(MakeGradientImage(601, 1005), 6), inputs[2]);

  const Case cases[] = {
      {"no resize", [](ConversionSettings&) {}, {}, true},
      {"height only", [](ConversionSettings& s) { s.Resize = Sides(false, 0, true, 150); }, {}},
      {"width only", [](ConversionSettings& s) { s.Resize = Sides(true, 250, false, 0); }, {}},
      {"fit, never enlarged", [](ConversionSettings& s) { s.Resize = Sides(true, 800, true, 100); }, {}},
      {"crop to fit at the centre", [](ConversionSettings& s) { s.Resize = Crop(120, 120, AnchorCenter); },
       {40, 20, false}, true},
      {"crop wider than the picture", [](ConversionSettings& s) { s.Resize = Crop(2000, 50, AnchorRightBottom); },
       {}},
      {"stretch",
       [](ConversionSettings& s) {
         s.Resize = Sides(true, 101, true, 333);
         s.Resize.DoNothing = false;
         s.Resize.DoStretch = true;
       },
       {}},
      {"flat border",
       [](ConversionSettings& s) {
         s.Resize = Sides(false, 0, true, 150);
         s.Border = {true, 7, MakeColorRef(200, 10, 10), false};
       },
       {}},
      {"3-D border of odd width", [](ConversionSettings& s) { s.Border = {true, 5, MakeColorRef(0, 90, 0), true}; },
       {}},
      {"rotation 90 after a crop and a border",
       [](ConversionSettings& s) {
         s.Resize = Crop(200, 100, AnchorLeftTop);
         s.Border = {true, 3, 0, false};
         s.Rotate = Rotate90;
       },
       {}},
      {"rotation 270 of a width only",
       [](ConversionSettings& s) {
         s.Resize = Sides(true, 90, false, 0);
         s.Rotate = Rotate270;
       },
       {}},
      {"prefix, index before the name, suffix",
       [](ConversionSettings& s) { s.FileNames = {"new_", NameIndexFile, "-web", s.FileNames.Folder, false}; }, {}},
      {"index padded to three digits, folders kept",
       [](ConversionSettings& s) { s.FileNames = {"", NameIndexFile, "", s.FileNames.Folder, false, true, 3}; }, {}},
      {"a size limit that lowers the quality", [](ConversionSettings&) {}, {75, 0, true, 6000}, true},
      {"no output folder: the browsed one",
       [](ConversionSettings& s) { s.FileNames = {"", NameFileIndex, "_copy", "", false}; }, {}},
  };
  // Each input is loaded once. Its fullSize is passed to ForecastOutput, which is given the size
  // rather than finding it.
  for (const std::string& input : inputs) {
    const std::optional<LoadedImage> loaded = LoadImageFile(input);
    ASSERT_TRUE(loaded);
    for (const Case& c : cases)
    for (const OutputFormatTraits& format : kOutputFormats) {
      // Only rows marked everyFormat run in the other output formats. Every other row runs once,
      // in JPEG.
      if (format.index != FormatJpeg && !c.everyFormat) continue;
      SCOPED_TRACE(fs::path(input).filename().string() + ", " + c.name + ", " + std::string(format.name));
      // Each conversion starts with no earlier case's output in the folder.
      fs::remove_all(out);
      ConversionSettings settings;
      settings.FileNames.Folder = out.string();
      c.set(settings);
      JpegParameters jpeg = c.jpeg;
      // The same format index drives the path forecast, the byte forecast and the run, so all
      // three describe the same file.
      jpeg.OutputFormat = format.index;
      const OutputForecast forecast = ForecastOutput(input, loaded->fullSize, settings, in.string(), jpeg.OutputFormat);
      const std::optional<JpegSizeForecast> bytes = ForecastBytes(input, settings, jpeg);
      const test::SelectionRun recorder = test::ConvertSelectionOf(input, in.string(), {settings, jpeg});

      // Anything other than exactly one written file stops this case, and the message is the run's
      // failure text.
      ASSERT_EQ(recorder.written.size(), 1u) << recorder.failure;
      const std::string& written = recorder.written.front();
      EXPECT_EQ(forecast.path, written);
      EXPECT_EQ(forecast.pixels, WrittenSize(written));
      ASSERT_TRUE(bytes);
      EXPECT_EQ(bytes->status, ConvertedJpeg::Status::Ready) << bytes->reason;
      EXPECT_EQ(bytes->bytes, fs::file_size(written));
      EXPECT_TRUE(written.ends_with(format.extension)) << written;
      // With a size limit, the figure must fit within MaxBytes, unless the forecast carries an
      // overSizeLimit note.
      if (jpeg.MaxBytes > 0)
        EXPECT_TRUE(bytes->bytes <= std::uint64_t(jpeg.MaxBytes) || !bytes->overSizeLimit.empty()) << bytes->bytes;
      fs::remove(written);  // the browsed folder's case writes beside the inputs
    }
  }
}

// The suffix holds a path separator and "..". The run refuses this naming, and the forecast must
// give the same refusal text with an empty path. It still reports the 20 x 10 pixel size.
TEST(OutputForecast, NamingThatARunRefusesIsRefusedAlike) {
  TempDir dir;
  const std::string input = (dir / "a.png").string();
  WriteImage(MakeGradientImage(20, 10), input);
  ConversionSettings settings;
  settings.FileNames.Suffix = "/../elsewhere";
  const OutputForecast forecast = ForecastOutput(input, {20, 10}, settings, dir.path().string(), FormatJpeg);
  const test::SelectionRun recorder = test::ConvertSelectionOf(input, dir.path().string(), {settings, {}});
  EXPECT_FALSE(recorder.refusal.empty());
  EXPECT_EQ(forecast.refusal, recorder.refusal);
  EXPECT_TRUE(forecast.path.empty());
  EXPECT_EQ(forecast.pixels, (Size{20, 10}));
}

// A file that holds only text still gets an answer: status Unreadable and a non-empty reason, not
// silence.
TEST(JpegSizeForecaster, SaysWhyAFileCannotBeConverted) {
  TempDir dir;
  test::WriteText(dir / "broken.png", "not a picture");
  const std::optional<JpegSizeForecast> bytes = ForecastBytes((dir / "broken.png").string(), {}, {});
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->status, ConvertedJpeg::Status::Unreadable);
  EXPECT_FALSE(bytes->reason.empty());
}

// A cancel abandons the conversion under way (or drops the one waiting): nothing is handed over.
TEST(JpegSizeForecaster, ACancelledRequestIsNeverAnswered) {
  TempDir dir;
  // A 2000 x 1500 picture takes long enough to convert that a Cancel can find it under way, not
  // only waiting.
  WriteImage(MakeGradientImage(2000, 1500), dir / "big.png");
  int answers = 0;
  JpegSizeForecaster forecaster([&](const JpegSizeForecast&) { ++answers; });
  // Three rounds of Request followed by Cancel. Whether each cancel abandons a running conversion
  // or drops a waiting one, no callback may run.
  for (int i = 0; i < 3; ++i) {
    forecaster.Request((dir / "big.png").string(), {}, {});
    forecaster.Cancel();
  }
  forecaster.WaitUntilIdle();
  EXPECT_EQ(answers, 0);
}

// A conversion that was under way when the request was overtaken (a setting changed) may still
// finish, its last step being past every point where it stops: its figure is not handed over.
TEST(JpegSizeForecaster, AnAnswerOvertakenWhileUnderWayIsNeverHandedOver) {
  // `started` and `released` work as a handshake. The test learns when the first conversion is
  // inside the function and decides when it may return.
  std::mutex mutex;
  std::condition_variable changed;
  bool started = false, released = false;
  std::vector<JpegSizeForecast> answers;
  // Converts as the settings' lightness says, to as many bytes; the first conversion waits, then
  // ends whatever its `abandon` says by now, as the encoder's last step does.
  JpegSizeForecaster forecaster(
      [&](const JpegSizeForecast& forecast) {
        const std::lock_guard lock(mutex);
        answers.push_back(forecast);
      },
      [&](const std::string&, const ConversionSettings& settings, const JpegParameters&, const std::function<bool()>&) {
        std::unique_lock lock(mutex);
        if (!started) {
          started = true;
          changed.notify_all();
          changed.wait(lock, [&] { return released; });
        }
        ConvertedJpeg converted;
        converted.status = ConvertedJpeg::Status::Ready;
        // The answer's byte count equals the settings' Lightness: 10 for `before`, 20 for `after`.
        // The answer therefore shows which request produced it.
        converted.bytes.assign(static_cast<std::size_t>(settings.Image.Lightness), 'j');
        return std::optional<ConvertedJpeg>(converted);
      });
  ConversionSettings before, after;
  before.Image.Lightness = 10;
  after.Image.Lightness = 20;
  forecaster.Request("photo.png", before, {});
  {
    std::unique_lock lock(mutex);
    // Waiting for `started` makes sure the second request is posted while the first conversion is
    // running. Without it, the second request could simply replace the first before it began.
    changed.wait(lock, [&] { return started; });
  }
  const std::uint64_t newest = forecaster.Request("photo.png", after, {});
  {
    const std::lock_guard lock(mutex);
    released = true;
  }
  // The notify comes after the lock is released, so the woken conversion can take the mutex at
  // once.
  changed.notify_all();
  forecaster.WaitUntilIdle();
  const std::lock_guard lock(mutex);
  // Exactly one answer, carrying the newest generation and 20 bytes. The first conversion returned
  // normally with 10 bytes, but its answer was dropped.
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].generation, newest);
  EXPECT_EQ(answers[0].bytes, 20u);
}

}  // namespace
}  // namespace kolvane
