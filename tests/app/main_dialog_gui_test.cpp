#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QThread>
#include <QMenu>
#include <QTreeView>

#include <cstdlib>
#include <functional>

#include "app/main_dialog.h"
#include "app/preview_presenter.h"
#include "browser/file_list.h"
#include "browser/folder_tree.h"
#include "controls/image_button.h"
#include "engine/pipeline/file_converter.h"
#include "engine/run/run_engine.h"
#include "platform/processor_count.h"
#include "platform/config_paths.h"
#include "res/resource_ids.h"
#include "settings/settings_file.h"
#include "support/gui_wait.h"
#include "support/modal_script.h"
#include "support/recording_desktop.h"
#include "support/test_support.h"

namespace kolvane {
namespace {

namespace fs = std::filesystem;
using test::ModalScript;

class ScriptedPrompts : public UserPrompts {
 public:
  std::optional<std::string> file, folder;
  std::optional<ColorRef> colour;
  std::vector<std::string> folderChooserStarts;  // the folder each output folder chooser was given
  std::optional<std::string> ChooseSettingsFile(QWidget*, bool) override { return file; }
  std::optional<std::string> ChooseOutputFolder(QWidget*, const std::string& shown) override {
    folderChooserStarts.push_back(shown);
    return folder;
  }
  std::optional<ColorRef> ChooseColour(QWidget*, ColorRef) override { return colour; }
};

class MainDialogTest : public testing::Test {
 protected:
  MainDialogTest() {
    fs::remove(DefaultSettingsPath());
    QSettings().clear();
  }

  std::unique_ptr<MainDialog> Open() { return std::make_unique<MainDialog>(&prompts); }

  template <class T>
  static T* Get(MainDialog& w, int id) {
    T* control = qobject_cast<T*>(w.Control(id));
    EXPECT_NE(control, nullptr) << id;
    return control;
  }
  static void Click(MainDialog& w, int id) { QTest::mouseClick(w.Control(id), Qt::LeftButton); }
  // The run is driven off the window's thread: a command returns at once, and the window takes the
  // run's end later.
  static void WaitForTheRunToEnd(MainDialog& w) {
    EXPECT_TRUE(test::WaitUntil([&] { return !w.ConversionRunning(); }, kRunWaitMs)) << "waited for the run to end";
  }
  static void Convert(MainDialog& w, int command) {
    w.OnConvertCommand(command);
    WaitForTheRunToEnd(w);
  }
  static void Type(MainDialog& w, int id, const QString& text) {
    auto* box = Get<QLineEdit>(w, id);
    box->selectAll();
    QTest::keyClicks(box, text);
  }
  // Sets the JPEG parameters as the user does: in the JPEG dialog, confirmed with its Ok.
  static void ChooseJpegParameters(MainDialog& w, const JpegParameters& chosen) {
    ModalScript script;
    script.Then([chosen](QWidget* dialog) {
      auto type = [dialog](int id, int value) {
        auto* box = dialog->findChild<QLineEdit*>(ControlObjectName(id));
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QString::number(value));
      };
      type(ids::kJpegQualityBox, chosen.Compress);
      type(ids::kJpegSmoothingBox, chosen.Smooth);
      auto* huffman = dialog->findChild<QCheckBox*>(ControlObjectName(ids::kJpegOptimizeHuffman));
      if (huffman->isChecked() != chosen.OptimizeHuffman) QTest::mouseClick(huffman, Qt::LeftButton);
      auto* limit = dialog->findChild<QCheckBox*>(ControlObjectName(ids::kJpegSizeLimitCheck));
      if (limit->isChecked() != (chosen.MaxBytes > 0)) QTest::mouseClick(limit, Qt::LeftButton);
      if (chosen.MaxBytes > 0) {
        auto* box = dialog->findChild<QLineEdit*>(ControlObjectName(ids::kJpegSizeLimitBox));
        box->selectAll();
        QTest::keyClicks(box, QString::number(chosen.MaxBytes / 1000.0));  // kilobytes of 1000 bytes
      }
      ModalScript::ClickId(ids::kJpegOk)(dialog);
    });
    Click(w, ids::kJpegSettingsButton);
    ASSERT_EQ(script.Remaining(), 0u);
  }
  static QImage Shown(MainDialog& w) { return Get<QLabel>(w, ids::kPreviewBox)->pixmap().toImage(); }
  // The mean difference of the samples of two pictures of one size, in levels of 255.
  static double MeanDifference(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_RGB888), y = b.convertToFormat(QImage::Format_RGB888);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
      const uchar* p = x.constScanLine(row);
      const uchar* q = y.constScanLine(row);
      for (int i = 0; i < x.width() * 3; ++i) sum += std::abs(int(p[i]) - int(q[i]));
    }
    return sum / (double(x.width()) * x.height() * 3);
  }
  // What hovering the preview box does: the tooltip is asked for.
  static void AskForTheTooltip(MainDialog& w) {
    auto* box = Get<QLabel>(w, ids::kPreviewBox);
    QHelpEvent event(QEvent::ToolTip, QPoint(1, 1), box->mapToGlobal(QPoint(1, 1)));
    QCoreApplication::sendEvent(box, &event);
  }
  // Waits until the newest preview request has been answered.
  static bool PreviewSettled(MainDialog& w) {
    return test::WaitUntil([&] { return !w.Preview().Waiting(); }, kPreviewWaitMs);
  }
  static constexpr int kPreviewWaitMs = 60000;
  static constexpr int kRunWaitMs = 60000;

  std::string Image(const std::string& name, unsigned width = 64, unsigned height = 48) {
    const fs::path path = dir / name;
    fs::create_directories(path.parent_path());
    test::WriteImage(test::MakeGradientImage(width, height), path);
    return path.string();
  }

  test::TempDir dir;
  ScriptedPrompts prompts;
  test::RecordingDesktop desktop;
};

TEST_F(MainDialogTest, EnablingRulesFollowTheCheckBoxesAndModes) {
  auto w = Open();
  w->show();
  struct Case {
    bool resize, width, height;
    int mode;  // the radio button to click
    bool widthBox, heightBox, modes, anchor;
  } cases[] = {
      {false, true, true, ids::kNothingRadio, false, false, false, false},
      {true, true, false, ids::kNothingRadio, true, false, false, false},
      {true, false, true, ids::kNothingRadio, false, true, false, false},
      {true, true, true, ids::kNothingRadio, true, true, true, false},
      {true, true, true, ids::kCropRadio, true, true, true, true},
      {true, true, true, ids::kStretchRadio, true, true, true, false},
  };
  for (const Case& c : cases) {
    Get<QCheckBox>(*w, ids::kResizeCheck)->setChecked(true);
    Get<QCheckBox>(*w, ids::kWidthCheck)->setChecked(true);
    Get<QCheckBox>(*w, ids::kHeightCheck)->setChecked(true);
    w->Panel().ApplyEnablingRules();
    Click(*w, c.mode);
    Get<QCheckBox>(*w, ids::kWidthCheck)->setChecked(c.width);
    Get<QCheckBox>(*w, ids::kHeightCheck)->setChecked(c.height);
    Get<QCheckBox>(*w, ids::kResizeCheck)->setChecked(!c.resize);
    Click(*w, ids::kResizeCheck);  // the user's click runs the rules
    EXPECT_EQ(w->Control(ids::kWidthBox)->isEnabled(), c.widthBox);
    EXPECT_EQ(w->Control(ids::kHeightBox)->isEnabled(), c.heightBox);
    EXPECT_EQ(w->Control(ids::kWidthCheck)->isEnabled(), c.resize);
    for (int id : {ids::kNothingRadio, ids::kCropRadio, ids::kStretchRadio}) {
      EXPECT_EQ(w->Control(id)->isEnabled(), c.modes) << c.mode;
    }
    EXPECT_EQ(w->Control(ids::kAnchorList)->isEnabled(), c.anchor) << c.mode;
  }
  // Unticking "Border" disables its controls without changing their values.
  Click(*w, ids::kBorderCheck);
  Type(*w, ids::kBorderWidthBox, "7");
  Click(*w, ids::kBorderCheck);
  for (int id : {ids::kBorderWidthBox, ids::kColourButton, ids::kThreeDCheck, ids::kBorderWidthLabel, ids::kColourLabel}) {
    EXPECT_FALSE(w->Control(id)->isEnabled()) << id;
  }
  EXPECT_EQ(Get<QLineEdit>(*w, ids::kBorderWidthBox)->text(), "7");
}

TEST_F(MainDialogTest, SlidersAndTheirBoxesStayInStep) {
  auto w = Open();
  w->show();
  // With no image loaded, the slider follows its box all the same, and that value is in force.
  Type(*w, ids::kHueBox, "30");
  EXPECT_EQ(Get<QSlider>(*w, ids::kHueSlider)->value(), 130);
  EXPECT_EQ(w->CurrentSettings().Image.Hue, 130);

  w->OnFileFocused(Image("photo.png"));
  ASSERT_TRUE(PreviewSettled(*w));
  ASSERT_TRUE(w->HasCurrentImage());
  Type(*w, ids::kSaturationBox, "-40");
  EXPECT_EQ(Get<QSlider>(*w, ids::kSaturationSlider)->value(), 60);
  // Moving one slider rewrites all three boxes from their sliders: a box holding more than its
  // slider can take shows the slider's value again.
  Type(*w, ids::kHueBox, "150");
  ASSERT_EQ(Get<QSlider>(*w, ids::kHueSlider)->value(), 200);
  auto* lightness = Get<QSlider>(*w, ids::kLightnessSlider);
  lightness->triggerAction(QSlider::SliderPageStepAdd);
  ASSERT_GT(lightness->value(), 100);
  EXPECT_EQ(Get<QLineEdit>(*w, ids::kHueBox)->text(), "100");
  EXPECT_EQ(Get<QLineEdit>(*w, ids::kSaturationBox)->text(), "-40");
  EXPECT_EQ(Get<QLineEdit>(*w, ids::kLightnessBox)->text(), QString::number(lightness->value() - 100));
  EXPECT_EQ(w->CurrentSettings().Image.Lightness, lightness->value());
}

TEST_F(MainDialogTest, AnUnreadableFileShowsItsMarkAndDisablesTheTransformControls) {
  auto w = Open();
  w->show();
  w->OnFileFocused(Image("photo.png", 400, 100));
  ASSERT_TRUE(PreviewSettled(*w));
  auto* preview = Get<QLabel>(*w, ids::kPreviewBox);
  ASSERT_FALSE(preview->pixmap().isNull());
  EXPECT_EQ(preview->pixmap().size(), preview->contentsRect().size());
  EXPECT_EQ(w->CurrentFilePath(), (dir / "photo.png").string());
  const QImage photo = preview->pixmap().toImage();

  QSignalSpy unreadable(&w->Preview(), &PreviewPresenter::ShownUnreadable);
  test::WriteText(dir / "broken.png", "no picture");
  w->OnFileFocused((dir / "broken.png").string());
  ASSERT_TRUE(PreviewSettled(*w));
  ASSERT_EQ(unreadable.count(), 1);
  for (int id : {ids::kRotateList, ids::kHueSlider, ids::kLightnessBox, ids::kResizeCheck, ids::kBorderCheck}) {
    EXPECT_FALSE(w->Control(id)->isEnabled()) << id;
  }
  // The box says so instead of showing the previous file, and its tooltip gives the reason.
  EXPECT_NE(preview->pixmap().toImage(), photo);
  EXPECT_TRUE(preview->toolTip().startsWith("broken.png cannot be read: ")) << preview->toolTip().toStdString();
  // Nor does a settings change bring the previous file's picture back.
  Click(*w, ids::kResetButton);
  ASSERT_TRUE(PreviewSettled(*w));
  EXPECT_NE(preview->pixmap().toImage(), photo);
  EXPECT_TRUE(preview->toolTip().startsWith("broken.png"));

  w->OnFileFocused((dir / "photo.png").string());
  ASSERT_TRUE(PreviewSettled(*w));
  EXPECT_TRUE(w->Control(ids::kRotateList)->isEnabled());
  // The tooltip names what the file becomes instead.
  EXPECT_FALSE(preview->toolTip().contains("cannot be read")) << preview->toolTip().toStdString();
  EXPECT_TRUE(preview->toolTip().contains("photo.jpg")) << preview->toolTip().toStdString();
}

TEST_F(MainDialogTest, ALargePreviewLoadsWhileTheWindowWorksAndAnOvertakenOneIsNeverDrawn) {
  const std::string large = Image("large.png", 4000, 4000);
  const std::string small = Image("small.png");
  auto w = Open();
  w->show();
  auto* preview = Get<QLabel>(*w, ids::kPreviewBox);
  QSignalSpy drawn(&w->Preview(), &PreviewPresenter::Drawn);
  w->OnFileFocused(large);
  // The busy mark comes from a timer of this thread: events are handled while the picture loads.
  ASSERT_TRUE(test::WaitUntil([&] { return preview->cursor().shape() == Qt::BusyCursor; }, kPreviewWaitMs));
  EXPECT_TRUE(w->Preview().Waiting());
  w->OnFileFocused(small);
  ASSERT_TRUE(PreviewSettled(*w));
  ASSERT_EQ(drawn.count(), 1);
  EXPECT_EQ(drawn[0][0].toString(), QString::fromStdString(small));
  EXPECT_NE(preview->cursor().shape(), Qt::BusyCursor);
}

TEST_F(MainDialogTest, ASettingsChangeRedrawsFromTheKeptStages) {
  const std::string photo = Image("wide.png", 400, 100);
  auto w = Open();
  w->show();
  auto* preview = Get<QLabel>(*w, ids::kPreviewBox);
  w->OnFileFocused(photo);
  ASSERT_TRUE(PreviewSettled(*w));
  const QImage before = preview->pixmap().toImage();
  fs::remove(photo);  // the redraw works on what the first load kept
  QSignalSpy drawn(&w->Preview(), &PreviewPresenter::Drawn);
  auto* rotation = Get<QComboBox>(*w, ids::kRotateList);
  rotation->setCurrentIndex(1);
  emit rotation->activated(1);  // as the user's choice
  ASSERT_TRUE(PreviewSettled(*w));
  ASSERT_EQ(drawn.count(), 1);
  EXPECT_NE(preview->pixmap().toImage(), before);
  EXPECT_TRUE(w->HasCurrentImage());
}

// Each change redraws the preview as a fresh load with the new settings would draw it. A picture
// decoded reduced is redrawn from the detail the first load kept, so the two agree to rounding.
TEST_F(MainDialogTest, AChangeRedrawsThePreviewFromTheStageItAffects) {
  const std::string photo = Image("wide.png", 400, 100);
  auto w = Open();
  w->show();
  Click(*w, ids::kResizeCheck);
  Click(*w, ids::kWidthCheck);
  Click(*w, ids::kBorderCheck);
  w->OnFileFocused(photo);
  ASSERT_TRUE(PreviewSettled(*w));
  struct Case {
    const char* change;
    std::function<void()> make;
  } cases[] = {
      {"resize width typed", [&] { Type(*w, ids::kWidthBox, "120"); }},
      {"border width typed", [&] { Type(*w, ids::kBorderWidthBox, "9"); }},
      {"3-D border ticked", [&] { Click(*w, ids::kThreeDCheck); }},
      {"rotation chosen", [&] { QTest::keyClick(w->Control(ids::kRotateList), Qt::Key_Down); }},
      {"hue typed", [&] { Type(*w, ids::kHueBox, "-60"); }},
  };
  for (const Case& c : cases) {
    const QImage before = Shown(*w);
    c.make();
    ASSERT_TRUE(PreviewSettled(*w)) << c.change;
    const QImage redrawn = Shown(*w);
    EXPECT_NE(redrawn, before) << c.change;
    w->OnFileFocused(photo);
    ASSERT_TRUE(PreviewSettled(*w)) << c.change;
    const QImage reloaded = Shown(*w);
    ASSERT_EQ(redrawn.size(), reloaded.size()) << c.change;
    EXPECT_LT(MeanDifference(redrawn, reloaded), 0.5) << c.change;
  }
}

// What the written file shows where the picture is transparent: white, or the colour chosen.
TEST_F(MainDialogTest, ATransparentPictureIsPreviewedOverTheChosenBackground) {
  const fs::path logo = dir / "transparent-logo.png";
  Magick::Image transparent(Magick::Geometry(40, 30), Magick::Color("transparent"));
  transparent.write(logo.string());
  auto w = Open();
  w->show();
  EXPECT_FALSE(w->Control(ids::kBackgroundButton)->accessibleName().isEmpty());
  w->OnFileFocused(logo.string());
  ASSERT_TRUE(PreviewSettled(*w));
  const QImage white = Shown(*w);
  EXPECT_EQ(white.pixelColor(white.width() / 2, white.height() / 2), QColor(Qt::white));

  prompts.colour = MakeColorRef(255, 0, 0);
  Click(*w, ids::kBackgroundButton);
  ASSERT_TRUE(PreviewSettled(*w));
  const QImage red = Shown(*w);
  EXPECT_EQ(red.pixelColor(red.width() / 2, red.height() / 2), QColor(Qt::red));
  EXPECT_EQ(w->CurrentSettings().Background, MakeColorRef(255, 0, 0));
}

TEST_F(MainDialogTest, TheSharpenBoxSharpensThePreviewAsAFreshLoadWould) {
  const fs::path edge = dir / "dark-and-light-halves.png";
  Magick::Image halves(Magick::Geometry(400, 100), Magick::Color("rgb(60,60,60)"));
  halves.fillColor(Magick::Color("rgb(190,190,190)"));
  halves.draw(Magick::DrawableRectangle(201, 0, 399, 99));
  halves.write(edge.string());
  auto w = Open();
  w->show();
  EXPECT_FALSE(w->Control(ids::kSharpenCheck)->accessibleName().isEmpty());
  w->OnFileFocused(edge.string());
  ASSERT_TRUE(PreviewSettled(*w));
  const QImage before = Shown(*w);

  Click(*w, ids::kSharpenCheck);
  ASSERT_TRUE(PreviewSettled(*w));
  const QImage sharpened = Shown(*w);
  EXPECT_NE(sharpened, before);
  w->OnFileFocused(edge.string());
  ASSERT_TRUE(PreviewSettled(*w));
  EXPECT_LT(MeanDifference(sharpened, Shown(*w)), 0.5);
  EXPECT_TRUE(w->CurrentSettings().Resize.Sharpen);
}

TEST_F(MainDialogTest, TheUprightBoxTurnsTheFocusedPhotoOrShowsItAsStored) {
  const Magick::Image portrait = test::MakeGradientImage(100, 400);
  test::WriteImage(portrait, dir / "upright.tif");
  test::WriteImage(test::StoredWithOrientation(portrait, 6), dir / "sideways.tif");
  Magick::Image stored = test::StoredWithOrientation(portrait, 6);
  stored.orientation(Magick::TopLeftOrientation);  // the pixels as they are stored, standing as they are
  test::WriteImage(stored, dir / "stored.tif");
  auto w = Open();
  w->show();
  auto shownOf = [&](const char* name) {
    w->OnFileFocused((dir / name).string());
    EXPECT_TRUE(PreviewSettled(*w)) << name;
    return Shown(*w);
  };
  const QImage upright = shownOf("upright.tif");
  const QImage asStored = shownOf("stored.tif");
  ASSERT_GT(MeanDifference(upright, asStored), 10.0);
  EXPECT_TRUE(w->CurrentSettings().Upright);  // the reset value
  EXPECT_LT(MeanDifference(shownOf("sideways.tif"), upright), 0.5);

  QSignalSpy drawn(&w->Preview(), &PreviewPresenter::Drawn);
  Click(*w, ids::kUprightCheck);
  ASSERT_TRUE(PreviewSettled(*w));
  EXPECT_FALSE(w->CurrentSettings().Upright);
  EXPECT_EQ(drawn.count(), 1);
  EXPECT_LT(MeanDifference(Shown(*w), asStored), 0.5);
  Click(*w, ids::kUprightCheck);
  ASSERT_TRUE(PreviewSettled(*w));
  EXPECT_TRUE(w->CurrentSettings().Upright);
  EXPECT_EQ(drawn.count(), 2);
  EXPECT_LT(MeanDifference(Shown(*w), upright), 0.5);
}

TEST_F(MainDialogTest, SaveThenLoadGivesBackThePanel) {
  auto w = Open();
  Click(*w, ids::kResizeCheck);
  Click(*w, ids::kWidthCheck);
  Type(*w, ids::kWidthBox, "1024");
  Click(*w, ids::kCropRadio);
  Get<QComboBox>(*w, ids::kAnchorList)->setCurrentIndex(2);
  Type(*w, ids::kPrefixBox, "web_");
  Get<QComboBox>(*w, ids::kNameList)->setCurrentIndex(1);
  Get<QComboBox>(*w, ids::kRotateList)->setCurrentIndex(3);
  Click(*w, ids::kUprightCheck);
  Click(*w, ids::kKeepFoldersCheck);
  Type(*w, ids::kIndexDigitsBox, "3");
  Click(*w, ids::kKeepDateCheck);
  Click(*w, ids::kSharpenCheck);
  prompts.colour = MakeColorRef(40, 50, 60);
  Click(*w, ids::kBackgroundButton);
  prompts.colour = MakeColorRef(10, 20, 30);
  Click(*w, ids::kBorderCheck);
  Click(*w, ids::kColourButton);
  const ConversionSettings saved = w->CurrentSettings();

  prompts.file = (dir / "mine\xE9.atg").string();  // a Latin-1 name
  Click(*w, ids::kSaveButton);
  Click(*w, ids::kResetButton);
  EXPECT_NE(w->CurrentSettings(), saved);
  Click(*w, ids::kLoadButton);
  EXPECT_TRUE(fs::exists(*prompts.file));
  EXPECT_EQ(w->CurrentSettings(), saved);
  EXPECT_EQ(w->CurrentSettings().Border.Color, MakeColorRef(10, 20, 30));
  EXPECT_EQ(w->CurrentSettings().Background, MakeColorRef(40, 50, 60));
  EXPECT_TRUE(w->CurrentSettings().Resize.Sharpen);
}

TEST_F(MainDialogTest, ResetKeepsTheFolderExploreFilesAndJpegParameters) {
  auto w = Open();
  Type(*w, ids::kFolderBox, "/tmp/out");
  Click(*w, ids::kExploreFilesCheck);
  Type(*w, ids::kPrefixBox, "x");
  const JpegParameters chosen{40, 30, false};
  ChooseJpegParameters(*w, chosen);
  ASSERT_EQ(w->Jpeg(), chosen);
  Click(*w, ids::kResetButton);
  const ConversionSettings s = w->CurrentSettings();
  EXPECT_EQ(s.FileNames.Folder, "/tmp/out");
  EXPECT_TRUE(s.FileNames.ExploreFiles);
  EXPECT_EQ(s.FileNames.Prefix, "");
  EXPECT_EQ(w->Jpeg(), chosen);
  EXPECT_EQ(LoadJpegSettings(DefaultSettingsPath()), std::optional(chosen));
}

// What the JPEG dialog's Ok sets is what the window's next run encodes with: the output is the
// one these parameters give, and each of them changes the bytes.
TEST_F(MainDialogTest, TheRunEncodesWithTheParametersOfTheJpegDialog) {
  const std::string input = Image("in/a.png");
  const JpegParameters chosen{40, 30, false};
  auto encoded = [&](const JpegParameters& jpeg) { return ConvertToJpeg(input, ConversionSettings{}, jpeg).bytes; };
  const JpegParameters before;
  for (JpegParameters oneAsBefore : {JpegParameters{before.Compress, chosen.Smooth, chosen.OptimizeHuffman},
                                     JpegParameters{chosen.Compress, before.Smooth, chosen.OptimizeHuffman},
                                     JpegParameters{chosen.Compress, chosen.Smooth, before.OptimizeHuffman}}) {
    ASSERT_NE(encoded(oneAsBefore), encoded(chosen));
  }
  auto w = Open();
  w->OnFolderSelected((dir / "in").string(), (dir / "in").string());
  Type(*w, ids::kFolderBox, QString::fromStdString((dir / "out").string()));
  ChooseJpegParameters(*w, chosen);
  ModalScript script;
  script.Then(ModalScript::Answer(QMessageBox::Ok));  // create the output folder
  Convert(*w, ids::kCommandConvertAll);
  EXPECT_EQ(test::ReadText(dir / "out" / "a.jpg"), encoded(chosen));
}

// The preview's tooltip names what a Convert Selection of the focused file then writes: its file,
// its size in pixels (from the full size of a picture the preview decoded reduced) and its bytes.
TEST_F(MainDialogTest, ThePreviewsTooltipTellsWhatConvertingTheFileWrites) {
  const std::string input = Image("in/photo.jpg", 1200, 900);
  auto w = Open();
  Click(*w, ids::kResizeCheck);  // to the height of 600, so the preview reads the picture reduced
  Type(*w, ids::kPrefixBox, "web_");
  Type(*w, ids::kFolderBox, QString::fromStdString((dir / "out").string()));
  auto* rotation = Get<QComboBox>(*w, ids::kRotateList);
  rotation->setCurrentIndex(Rotate90);
  emit rotation->activated(Rotate90);
  w->OpenPaths({input});
  ASSERT_EQ(w->CurrentFilePath(), input);
  AskForTheTooltip(*w);
  ASSERT_EVENTUALLY(w->Preview().ByteForecast().has_value());
  const OutputForecast forecast = *w->Preview().Forecast();
  const JpegSizeForecast bytes = *w->Preview().ByteForecast();
  const QString tip = Get<QLabel>(*w, ids::kPreviewBox)->toolTip();

  ModalScript script;
  script.Then(ModalScript::Answer(QMessageBox::Ok));  // create the output folder
  Convert(*w, ids::kCommandConvertSelection);
  const fs::path written = dir / "out" / "web_photo.jpg";
  ASSERT_TRUE(fs::exists(written));
  EXPECT_EQ(forecast.path, written.string());
  Magick::Image output;
  output.ping(written.string());
  EXPECT_EQ(forecast.pixels, (Size{600, 800}));
  EXPECT_EQ(forecast.pixels, (Size{static_cast<std::uint32_t>(output.columns()), static_cast<std::uint32_t>(output.rows())}));
  EXPECT_EQ(bytes.bytes, fs::file_size(written));
  for (const QString& told : {QStringLiteral("web_photo.jpg"), QStringLiteral("600 \u00d7 800 pixels"),
                              QLocale().toString(static_cast<qint64>(bytes.bytes))}) {
    EXPECT_TRUE(tip.contains(told)) << told.toStdString() << " in " << tip.toStdString();
  }
  // Focused again, the file would replace the output just written, and the tooltip says so.
  const QString replacing = QStringLiteral("is there already");
  EXPECT_FALSE(tip.contains(replacing)) << tip.toStdString();
  w->OnFileFocused(input);
  EXPECT_EVENTUALLY(Get<QLabel>(*w, ids::kPreviewBox)->toolTip().contains(replacing));
}

// The boxes of the Output files group set the naming, and the tooltip names the file as padded.
TEST_F(MainDialogTest, TheOutputFilesBoxesSetTheNamingAndTheTooltipFollows) {
  const std::string input = Image("in/photo.jpg", 120, 90);
  auto w = Open();
  Type(*w, ids::kFolderBox, QString::fromStdString((dir / "out").string()));
  Get<QComboBox>(*w, ids::kNameList)->setCurrentIndex(NameIndexFile);
  Type(*w, ids::kIndexDigitsBox, "3");
  Click(*w, ids::kKeepFoldersCheck);
  Click(*w, ids::kKeepDateCheck);
  const FileNamesGroup names = w->CurrentSettings().FileNames;
  EXPECT_TRUE(names.KeepFolders);
  EXPECT_EQ(names.IndexDigits, 3);
  EXPECT_TRUE(names.KeepDate);
  for (const int id : {ids::kKeepFoldersCheck, ids::kIndexDigitsBox, ids::kKeepDateCheck})
    EXPECT_FALSE(Get<QWidget>(*w, id)->accessibleName().isEmpty()) << id;
  w->OpenPaths({input});
  EXPECT_EVENTUALLY(Get<QLabel>(*w, ids::kPreviewBox)->toolTip().contains("001_photo.jpg"));
}

// The byte size is that of a Convert Selection for every kind of picture. Where the preview was
// made from the picture as the run reads it (a small one, read whole), the size follows from it at
// once; a picture the preview read reduced is read again only once the tooltip is asked for.
TEST_F(MainDialogTest, TheTooltipsByteSizeIsTheConvertedFilesForEveryKindOfPicture) {
  struct Case {
    const char* name;
    unsigned width, height;
    std::function<void(Magick::Image&)> prepare;
    bool resize;
    bool readAgain;
  } cases[] = {
      {"small-progressive.jpg", 200, 150, [](Magick::Image& i) { i.interlaceType(Magick::PlaneInterlace); }, false, false},
      {"progressive.jpg", 1600, 1200, [](Magick::Image& i) { i.interlaceType(Magick::PlaneInterlace); }, false, true},
      {"progressive-resized.jpg", 1600, 1200, [](Magick::Image& i) { i.interlaceType(Magick::PlaneInterlace); }, true, true},
      {"small-cmyk.jpg", 200, 150, [](Magick::Image& i) { i.colorSpace(Magick::CMYKColorspace); }, false, false},
      {"cmyk.jpg", 1200, 900, [](Magick::Image& i) { i.colorSpace(Magick::CMYKColorspace); }, true, true},
      // Turned to sRGB through its press profile, by the transform the run's workers share.
      {"cmyk-profiled.jpg", 1200, 900, [](Magick::Image& i) {
         i.colorSpace(Magick::CMYKColorspace);
         const std::string press = test::InstalledCmykProfile();
         if (!press.empty()) i.profile("ICC", Magick::Blob(press.data(), press.size()));
       }, true, true},
      {"small.png", 200, 150, [](Magick::Image&) {}, false, false},
      {"artwork.png", 1200, 900, [](Magick::Image&) {}, false, true},
  };
  auto w = Open();
  PreviewPresenter& preview = w->Preview();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Magick::Image picture = test::MakeGradientImage(c.width, c.height);
    c.prepare(picture);
    const fs::path input = dir / "in" / c.name;
    fs::create_directories(input.parent_path());
    test::WriteImage(picture, input);
    if (Get<QCheckBox>(*w, ids::kResizeCheck)->isChecked() != c.resize) Click(*w, ids::kResizeCheck);
    w->OpenPaths({input.string()});
    ASSERT_TRUE(PreviewSettled(*w));
    EXPECT_EQ(preview.ByteForecastUnderWay() || preview.ByteForecast().has_value(), !c.readAgain);
    if (c.readAgain) AskForTheTooltip(*w);
    ASSERT_EVENTUALLY(preview.ByteForecast().has_value());
    EXPECT_EQ(preview.ByteForecast()->bytes, ConvertToJpeg(input.string(), w->CurrentSettings(), w->Jpeg()).bytes.size());
  }
}

// With a size limit the tooltip tells the quality the file gets, and a file over the limit even at
// the lowest quality is said to be.
TEST_F(MainDialogTest, WithASizeLimitTheTooltipTellsTheQualityChosen) {
  const std::string input = Image("in/photo.jpg", 1200, 900);
  auto w = Open();
  struct LimitCase {
    int maxBytes;
    bool over;
  };
  for (const LimitCase c : {LimitCase{9000, false}, LimitCase{300, true}}) {
    ChooseJpegParameters(*w, {75, 0, true, c.maxBytes});
    w->OpenPaths({input});
    AskForTheTooltip(*w);
    ASSERT_EVENTUALLY(w->Preview().ByteForecast().has_value());
    const JpegSizeForecast bytes = *w->Preview().ByteForecast();
    const ConvertedJpeg converted = ConvertToJpeg(input, w->CurrentSettings(), w->Jpeg());
    EXPECT_EQ(bytes.bytes, converted.bytes.size()) << c.maxBytes;
    EXPECT_EQ(bytes.quality, converted.quality) << c.maxBytes;
    EXPECT_LT(bytes.quality, 75) << c.maxBytes;
    const QString tip = Get<QLabel>(*w, ids::kPreviewBox)->toolTip();
    EXPECT_TRUE(tip.contains(QString("bytes) at quality %1").arg(bytes.quality))) << tip.toStdString();
    EXPECT_EQ(tip.contains("Over the size limit"), c.over) << tip.toStdString();
  }
}

// A change of what decides the JPEG's bytes drops the figure at once; the next one is that of the
// new settings. A change of the naming leaves the figure standing and renames at once.
TEST_F(MainDialogTest, TheTooltipNeverShowsAByteSizeOfEarlierSettings) {
  const std::string input = Image("in/photo.png", 300, 200);
  auto w = Open();
  w->OnFolderSelected((dir / "in").string(), (dir / "in").string());
  w->OnFileFocused(input);
  auto* preview = Get<QLabel>(*w, ids::kPreviewBox);
  auto knownBytes = [&] { return w->Preview().ByteForecast().has_value(); };
  auto expectedBytes = [&] { return ConvertToJpeg(input, w->CurrentSettings(), w->Jpeg()).bytes.size(); };
  ASSERT_EVENTUALLY(knownBytes());
  std::uint64_t before = w->Preview().ByteForecast()->bytes;
  EXPECT_EQ(before, expectedBytes());

  struct Change {
    const char* name;
    std::function<void()> make;
  } changes[] = {
      {"JPEG quality", [&] { ChooseJpegParameters(*w, {30, 0, true}); }},
      {"border", [&] { Click(*w, ids::kBorderCheck); Type(*w, ids::kBorderWidthBox, "25"); }},
      {"lightness", [&] { Type(*w, ids::kLightnessBox, "40"); }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    c.make();
    EXPECT_FALSE(knownBytes());
    EXPECT_TRUE(preview->toolTip().contains("working it out")) << preview->toolTip().toStdString();
    ASSERT_EVENTUALLY(knownBytes());
    const std::uint64_t after = w->Preview().ByteForecast()->bytes;
    EXPECT_NE(after, before);
    EXPECT_EQ(after, expectedBytes());
    before = after;
  }

  Type(*w, ids::kSuffixBox, "_small");
  EXPECT_TRUE(knownBytes());
  EXPECT_TRUE(preview->toolTip().contains("photo_small.jpg")) << preview->toolTip().toStdString();
}

// Runs `hook` as each event reaches `watched`, before the event is handled.
class EventHook : public QObject {
 public:
  EventHook(QObject* watched, std::function<void(QEvent*)> hook) : hook_(std::move(hook)) {
    watched->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    hook_(event);
    return false;
  }

 private:
  std::function<void(QEvent*)> hook_;
};

// A setting that changes while the byte size is on its way to the window (worked out, not yet
// taken in) drops it: the tooltip only ever gives the figure of the settings as they now stand.
TEST_F(MainDialogTest, AByteSizeOnItsWayWhenASettingChangesIsNeverShown) {
  const std::string input = Image("in/photo.png", 300, 200);
  auto w = Open();
  w->OnFolderSelected((dir / "in").string(), (dir / "in").string());
  PreviewPresenter& preview = w->Preview();
  std::vector<std::uint64_t> shown;
  QObject::connect(&preview, &PreviewPresenter::BytesForecast, [&] { shown.push_back(preview.ByteForecast()->bytes); });
  // With the preview drawn and answered, what reaches the presenter next is the byte size.
  bool changed = false;
  const EventHook hook(&preview, [&](QEvent* event) {
    if (changed || event->type() != QEvent::MetaCall || !preview.Forecast() || preview.Waiting()) return;
    changed = true;
    Type(*w, ids::kLightnessBox, "40");
  });
  w->OnFileFocused(input);
  ASSERT_EVENTUALLY(changed && preview.ByteForecast().has_value());
  const std::uint64_t expected = ConvertToJpeg(input, w->CurrentSettings(), w->Jpeg()).bytes.size();
  EXPECT_EQ(preview.ByteForecast()->bytes, expected);
  EXPECT_EQ(shown, std::vector<std::uint64_t>{expected});
}

TEST_F(MainDialogTest, ViewSettingsAndJpegParametersSurviveARestart) {
  {
    auto w = Open();
    EXPECT_TRUE(Get<QPushButton>(*w, ids::kViewDetails)->isChecked());  // first start
    Click(*w, ids::kViewLargeIcons);
    Type(*w, ids::kSuffixBox, "_small");
    Click(*w, ids::kExitButton);
    EXPECT_EQ(w->result(), MainDialog::kExitCode);
  }
  JpegParameters stored;
  stored.Compress = 90;
  stored.OptimizeHuffman = false;
  ASSERT_TRUE(SaveJpegSettings(DefaultSettingsPath(), stored));
  auto w = Open();
  EXPECT_TRUE(Get<QPushButton>(*w, ids::kViewLargeIcons)->isChecked());
  EXPECT_FALSE(Get<QPushButton>(*w, ids::kViewDetails)->isChecked());
  EXPECT_EQ(w->CurrentSettings().FileNames.Suffix, "_small");
  EXPECT_EQ(w->Jpeg(), stored);

  QSettings().setValue("View", 5);  // not a view button: "Details"
  auto again = Open();
  EXPECT_TRUE(Get<QPushButton>(*again, ids::kViewDetails)->isChecked());
}

// A first start browses the user's pictures folder; home when it is missing. Later starts keep to
// the tree's first folder. (The toolkit's test mode reads no user-dirs.dirs: the folder is the
// default one in the test's own home.)
TEST_F(MainDialogTest, AFirstStartBrowsesThePicturesFolder) {
  const fs::path home = std::getenv("HOME");
  const fs::path pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation).toStdString();
  ASSERT_EQ(pictures.parent_path(), home);
  const struct {
    const char* name;
    bool made;
    bool viewStored;
    fs::path browsed;
  } cases[] = {
      {"first start", true, false, pictures},
      {"no such folder", false, false, home},
      {"view stored", true, true, home},
  };
  for (const auto& c : cases) {
    fs::remove_all(pictures);
    if (c.made) fs::create_directories(pictures);
    QSettings().clear();
    if (c.viewStored) QSettings().setValue("View", ids::kViewList);
    auto w = Open();
    EXPECT_EQ(w->CurrentFolderPath(), c.browsed.string()) << c.name;
  }
  fs::remove_all(pictures);
}

TEST_F(MainDialogTest, EscapeAndTheCloseBoxExitLikeTheButton) {
  for (int way = 0; way < 2; ++way) {
    auto w = Open();
    w->show();
    Type(*w, ids::kPrefixBox, QString("way%1_").arg(way));
    if (way == 0) QTest::keyClick(w.get(), Qt::Key_Escape);
    else w->close();
    EXPECT_EQ(w->result(), MainDialog::kExitCode);
    ConversionSettings s;
    ASSERT_EQ(LoadSettings(DefaultSettingsPath(), s), SettingsLoadResult::Loaded);
    EXPECT_EQ(s.FileNames.Prefix, QString("way%1_").arg(way).toStdString());
  }
}

TEST_F(MainDialogTest, AFileWithoutTheMarkerLeavesThePanelWorking) {
  test::WriteText(DefaultSettingsPath(), "[Other]\nx=1\n");
  auto w = Open();
  EXPECT_FALSE(w->Panel().SuppressUpdates());
  Click(*w, ids::kResizeCheck);
  EXPECT_TRUE(w->Control(ids::kHeightCheck)->isEnabled());
}

TEST_F(MainDialogTest, ConvertMenuSetsTheCaptionAndAClickRepeatsIt) {
  for (const char* name : {"a.png", "b.png"}) Image("in/" + std::string(name));
  auto w = Open();
  w->OnFolderSelected((dir / "in").string(), (dir / "in").string());
  Type(*w, ids::kFolderBox, QString::fromStdString((dir / "out").string()));
  Click(*w, ids::kExploreFilesCheck);
  ModalScript script;
  script.Then(ModalScript::Answer(QMessageBox::Ok));  // create the output folder
  Convert(*w, ids::kCommandConvertAll);
  EXPECT_EQ(qobject_cast<QAbstractButton*>(w->Control(ids::kConvertButton))->text(), "Convert All");
  EXPECT_EQ(w->Scope(), ConvertScope::ConvertAll);
  ASSERT_EQ(script.seen().size(), 1u);
  EXPECT_EQ(script.seen()[0].text, "The output folder does not exist. Do you want to create it?");
  EXPECT_TRUE(fs::exists(dir / "out" / "a.jpg"));
  EXPECT_TRUE(fs::exists(dir / "out" / "b.jpg"));
  EXPECT_EQ(desktop.explored, std::vector<std::string>{(dir / "out").string()});

  // A plain click repeats "Convert All": the outputs exist now, so each is asked about.
  script.Then(ModalScript::ClickId(ids::kOverwriteNoToAll));
  Click(*w, ids::kConvertButton);
  WaitForTheRunToEnd(*w);
  EXPECT_EQ(script.Remaining(), 0u);
  EXPECT_EQ(script.seen().back().title, "Confirm File Overwrite");
}

TEST_F(MainDialogTest, AfterARunASettingsChangeRedrawsTheFocusedFile) {
  const std::string focused = Image("in/a.png");
  Image("in/b.png");  // converted after the focused file
  auto w = Open();
  w->OnFolderSelected((dir / "in").string(), (dir / "in").string());
  w->OnFileFocused(focused);
  ASSERT_TRUE(PreviewSettled(*w));
  Type(*w, ids::kFolderBox, QString::fromStdString((dir / "out").string()));
  ModalScript script;
  script.Then(ModalScript::Answer(QMessageBox::Ok));  // create the output folder
  Convert(*w, ids::kCommandConvertAll);
  ASSERT_TRUE(fs::exists(dir / "out" / "b.jpg"));
  QSignalSpy drawn(&w->Preview(), &PreviewPresenter::Drawn);
  Click(*w, ids::kResetButton);
  ASSERT_TRUE(PreviewSettled(*w));
  ASSERT_EQ(drawn.count(), 1);
  EXPECT_EQ(drawn[0][0].toString(), QString::fromStdString(focused));
}

TEST_F(MainDialogTest, ASlashInThePrefixIsRefusedBeforeConverting) {
  Image("in/a.png");
  auto w = Open();
  w->OnFolderSelected((dir / "in").string(), (dir / "in").string());
  Type(*w, ids::kPrefixBox, "../");
  ModalScript script;
  script.Then(ModalScript::Answer(QMessageBox::Ok));
  Convert(*w, ids::kCommandConvertAll);
  EXPECT_EQ(script.seen().size(), 1u);
  EXPECT_FALSE(fs::exists(dir / "a.jpg"));
  EXPECT_FALSE(fs::exists(dir / "in" / "a.jpg"));
}

TEST_F(MainDialogTest, NoSecondRunStartsAndClosingStopsTheRunFirst) {
  for (const char* name : {"1.png", "2.png", "3.png"}) Image("in/" + std::string(name));
  fs::create_directories(dir / "out");
  for (const char* name : {"1.jpg", "2.jpg", "3.jpg"}) test::WriteText(dir / "out" / name, "old");
  auto w = Open();
  w->show();
  w->OnFolderSelected((dir / "in").string(), (dir / "in").string());
  Type(*w, ids::kFolderBox, QString::fromStdString((dir / "out").string()));
  ConvertScope scopeDuringRun = ConvertScope::ConvertSelection;
  ModalScript script;
  // While the first overwrite question is open, the window is asked to convert again and to close.
  script.Then([&](QWidget* modal) {
    w->OnConvertCommand(ids::kCommandConvertSelection);
    scopeDuringRun = w->Scope();
    w->close();
    ModalScript::ClickId(ids::kOverwriteYes)(modal);
  });
  script.Then(ModalScript::ClickId(ids::kOverwriteYes));
  Convert(*w, ids::kCommandConvertAll);
  EXPECT_EQ(scopeDuringRun, ConvertScope::ConvertAll);
  EXPECT_EQ(w->result(), MainDialog::kExitCode);
  EXPECT_FALSE(w->ConversionRunning());
  // The close was seen with the next file, which still converted; the third did not.
  EXPECT_NE(test::ReadText(dir / "out" / "2.jpg"), "old");
  EXPECT_EQ(test::ReadText(dir / "out" / "3.jpg"), "old");
}

// The run is driven off the window's thread: the command returns at once, and while the run waits
// for the overwrite question the window handles its events in no event loop of the question's.
TEST_F(MainDialogTest, TheWindowIsFreeWhileTheRunWaitsForAnAnswer) {
  for (const char* name : {"1.png", "2.png"}) Image("in/" + std::string(name));
  fs::create_directories(dir / "out");
  test::WriteText(dir / "out" / "1.jpg", "old");
  auto w = Open();
  w->show();
  w->OnFolderSelected((dir / "in").string(), (dir / "in").string());
  Type(*w, ids::kFolderBox, QString::fromStdString((dir / "out").string()));
  bool commandReturned = false, returnedWhenAsked = false, secondWritten = true;
  int loopLevel = -1;
  ModalScript script;
  script.Then([&](QWidget* question) {
    returnedWhenAsked = commandReturned;
    loopLevel = QThread::currentThread()->loopLevel();
    secondWritten = fs::exists(dir / "out" / "2.jpg");
    ModalScript::ClickId(ids::kOverwriteYes)(question);
  });
  w->OnConvertCommand(ids::kCommandConvertAll);
  commandReturned = true;
  EXPECT_TRUE(w->ConversionRunning());
  WaitForTheRunToEnd(*w);
  EXPECT_EQ(script.Remaining(), 0u);
  EXPECT_TRUE(returnedWhenAsked);
  EXPECT_EQ(loopLevel, 0);
  EXPECT_FALSE(secondWritten);  // the run waited for the answer
  EXPECT_NE(test::ReadText(dir / "out" / "1.jpg"), "old");
  EXPECT_TRUE(fs::exists(dir / "out" / "2.jpg"));
}

// Enter in a box converts, as the Convert button does, with what the box holds now.
TEST_F(MainDialogTest, EnterConvertsWithTheTextJustTyped) {
  Image("in/a.png");
  auto w = Open();
  w->show();
  w->OnFolderSelected((dir / "in").string(), (dir / "in").string());
  Type(*w, ids::kFolderBox, QString::fromStdString((dir / "out").string()));
  fs::create_directories(dir / "out");
  Convert(*w, ids::kCommandConvertAll);
  ASSERT_TRUE(fs::exists(dir / "out" / "a.jpg"));
  Type(*w, ids::kPrefixBox, "web_");
  QTest::keyClick(w->Control(ids::kPrefixBox), Qt::Key_Return);
  WaitForTheRunToEnd(*w);
  EXPECT_TRUE(fs::exists(dir / "out" / "web_a.jpg"));
}

// The naming is checked again for each file: a prefix that leaves the output folder, typed while
// the run waits at a question, converts nothing more.
TEST_F(MainDialogTest, APrefixChangedToLeaveTheOutputFolderDuringARunEndsIt) {
  constexpr int kFiles = 10;
  for (int i = 1; i <= kFiles; ++i) Image("in/" + std::to_string(i) + ".png", 16, 16);
  fs::create_directories(dir / "in" / "out");
  test::WriteText(dir / "in" / "out" / "1.jpg", "old");
  auto w = Open();
  w->show();
  w->OnFolderSelected((dir / "in").string(), (dir / "in").string());
  Type(*w, ids::kFolderBox, QString::fromStdString((dir / "in" / "out").string()));
  ModalScript script;
  script.Then([&](QWidget* question) {
    Type(*w, ids::kPrefixBox, "../");
    ModalScript::ClickId(ids::kOverwriteYes)(question);
  });
  Convert(*w, ids::kCommandConvertAll);
  ASSERT_EQ(script.Remaining(), 0u);
  EXPECT_NE(test::ReadText(dir / "in" / "out" / "1.jpg"), "old");
  for (int i = 1; i <= kFiles; ++i) EXPECT_FALSE(fs::exists(dir / "in" / (std::to_string(i) + ".jpg"))) << i;
}

// The run takes the window's settings afresh for each file it queues: a suffix typed while the
// run waits at its first question names the files queued after it. (The files queued ahead of the
// question keep their names or take the new one, as their conversion had started or not.)
TEST_F(MainDialogTest, ASuffixTypedWhileTheRunWaitsNamesTheFilesQueuedAfterIt) {
  const int files = static_cast<int>(RunOptions{}.queuedAheadPerWorker * UsableProcessorCount()) + 2;
  for (int i = 1; i <= files; ++i) Image("in/" + std::to_string(i) + ".png", 16, 16);
  fs::create_directories(dir / "out");
  test::WriteText(dir / "out" / "1.jpg", "old");
  auto w = Open();
  w->show();
  w->OnFolderSelected((dir / "in").string(), (dir / "in").string());
  Type(*w, ids::kFolderBox, QString::fromStdString((dir / "out").string()));
  ModalScript script;
  script.Then([&](QWidget* question) {
    Type(*w, ids::kSuffixBox, "-new");
    ModalScript::ClickId(ids::kOverwriteYes)(question);
  });
  Convert(*w, ids::kCommandConvertAll);
  ASSERT_EQ(script.Remaining(), 0u);
  EXPECT_NE(test::ReadText(dir / "out" / "1.jpg"), "old");
  const std::string last = std::to_string(files);
  EXPECT_TRUE(fs::exists(dir / "out" / (last + "-new.jpg")));
  EXPECT_FALSE(fs::exists(dir / "out" / (last + ".jpg")));
}

// "webout" typed into the folder box is a folder beside the pictures, not in the program's
// working folder, and the desktop is handed its whole path.
TEST_F(MainDialogTest, ARelativeOutputFolderIsInTheBrowsedFolder) {
  Image("in/a.png");
  auto w = Open();
  w->OnFolderSelected((dir / "in").string(), (dir / "in").string());
  Type(*w, ids::kFolderBox, "webout");
  Click(*w, ids::kExploreFilesCheck);
  ModalScript script;
  script.Then(ModalScript::Answer(QMessageBox::Ok));  // create the output folder
  Convert(*w, ids::kCommandConvertAll);
  EXPECT_TRUE(fs::exists(dir / "in" / "webout" / "a.jpg"));
  EXPECT_FALSE(fs::exists(fs::current_path() / "webout"));
  EXPECT_EQ(desktop.explored, std::vector<std::string>{(dir / "in" / "webout").string()});
}

TEST_F(MainDialogTest, ConvertSelectionWithNothingSelectedSaysSo) {
  Image("in/a.png");
  auto w = Open();
  w->OnFolderSelected((dir / "in").string(), (dir / "in").string());
  Type(*w, ids::kFolderBox, QString::fromStdString((dir / "out").string()));
  ModalScript script;
  script.Then(ModalScript::Answer(QMessageBox::Ok));
  Convert(*w, ids::kCommandConvertSelection);
  ASSERT_EQ(script.seen().size(), 1u);
  EXPECT_TRUE(script.seen()[0].text.startsWith("No file is selected.")) << script.seen()[0].text.toStdString();
  EXPECT_FALSE(fs::exists(dir / "out"));  // not even the output folder was asked about
}

// A folder named in Latin-1 (as on old archives and cameras' cards) shows its bytes as U+FFFD, but
// the run writes into the folder itself, asks no question about creating another, and the settings
// file gets the bytes back: wherever the output folder came from.
TEST_F(MainDialogTest, AnOutputFolderWhoseNameIsNotUtf8IsUsedAsItIs) {
  const fs::path in = dir / "in\xE9";
  const fs::path out = dir / "o\xE9ut";
  Image("in\xE9/a.png");
  fs::create_directories(out);
  struct Case {
    const char* source;
    std::function<void(MainDialog&)> choose;
    fs::path output;
  } cases[] = {
      // The stored prefix and suffix are not UTF-8 either.
      {"settings file", [](MainDialog&) {}, out / "\xE9_a_\xFC.jpg"},
      {"folder chooser",
       [&](MainDialog& w) {
         prompts.folder = out.string();
         Click(w, ids::kFolderChooser);
       },
       out / "a.jpg"},
      {"browsed folder", [](MainDialog&) {}, in / "a.jpg"},  // the box is empty: the run shows it
  };
  fs::create_directories(DefaultSettingsPath().parent_path());
  for (const Case& c : cases) {
    fs::remove(DefaultSettingsPath());
    fs::remove(in / "a.jpg");
    fs::remove_all(out);
    fs::create_directories(out);
    if (c.source == std::string("settings file")) {
      test::WriteText(DefaultSettingsPath(), "[Resize]\nEnableResize=0\n[File Names]\nPrefix=\xE9_\nSuffix=_\xFC\nFolder=" +
                                                 out.string() + "\n");
    }
    auto w = Open();
    w->OnFolderSelected(in.string(), in.string());
    c.choose(*w);
    ModalScript script;
    script.Then(ModalScript::Cancel()).Then(ModalScript::Cancel());
    Convert(*w, ids::kCommandConvertAll);
    EXPECT_TRUE(script.seen().empty()) << c.source;
    EXPECT_TRUE(fs::exists(c.output)) << c.source;
    EXPECT_TRUE(Get<QLineEdit>(*w, ids::kFolderBox)->text().contains(QChar(0xFFFD))) << c.source;
    // Again: the output is there now, and that is all there is to ask.
    Convert(*w, ids::kCommandConvertAll);
    ASSERT_EQ(script.seen().size(), 1u) << c.source;
    EXPECT_EQ(script.seen()[0].title, "Confirm File Overwrite") << c.source;
    EXPECT_EQ(test::FileNamesIn(dir.path()), (std::vector<std::string>{in.filename(), out.filename()})) << c.source;
    Click(*w, ids::kExitButton);
    ConversionSettings stored;
    ASSERT_EQ(LoadSettings(DefaultSettingsPath(), stored), SettingsLoadResult::Loaded);
    EXPECT_EQ(stored.FileNames.Folder, c.output.parent_path().string()) << c.source;
  }
}

// Typing in a box that shows such a name changes what was typed, and keeps the bytes of the rest.
TEST_F(MainDialogTest, AnEditedNameKeepsTheBytesOfWhatWasNotEdited) {
  Image("in/a.png");
  const fs::path out = dir / "o\xE9ut";
  fs::create_directories(out);
  fs::create_directories(DefaultSettingsPath().parent_path());
  test::WriteText(DefaultSettingsPath(),
                  "[Resize]\nEnableResize=0\n[File Names]\nPrefix=\xE9_\nFolder=" + out.string() + "\n");
  auto w = Open();
  w->show();
  w->OnFolderSelected((dir / "in").string(), (dir / "in").string());
  auto* folder = Get<QLineEdit>(*w, ids::kFolderBox);
  folder->setFocus();
  QTest::keyClick(folder, Qt::Key_End);
  QTest::keyClicks(folder, "/small");
  auto* prefix = Get<QLineEdit>(*w, ids::kPrefixBox);
  prefix->setFocus();
  QTest::keyClick(prefix, Qt::Key_Home);
  QTest::sendKeyEvent(QTest::Click, prefix, Qt::Key_Eacute, QString::fromUtf8("\xC3\xA9"), Qt::NoModifier);
  ModalScript script;
  script.Then(ModalScript::Answer(QMessageBox::Ok));  // create the output folder
  Convert(*w, ids::kCommandConvertAll);
  EXPECT_EQ(test::FileNamesIn(out / "small"), std::vector<std::string>{"\xC3\xA9\xE9_a.jpg"});
  EXPECT_EQ(test::FileNamesIn(dir.path()), (std::vector<std::string>{"in", out.filename()}));
}

// A crash later in the session loses nothing: the default settings file follows a change shortly,
// whole, without waiting for the exit.
TEST_F(MainDialogTest, SettingsAreWrittenShortlyAfterTheyChange) {
  auto w = Open();
  w->show();
  Type(*w, ids::kPrefixBox, "web_");
  Type(*w, ids::kHueBox, "-20");
  ASSERT_FALSE(fs::exists(DefaultSettingsPath()));  // not at every key stroke
  EXPECT_EVENTUALLY(fs::exists(DefaultSettingsPath()));
  ConversionSettings written;
  ASSERT_EQ(LoadSettings(DefaultSettingsPath(), written), SettingsLoadResult::Loaded);
  EXPECT_EQ(written.FileNames.Prefix, "web_");
  EXPECT_EQ(written.Image.Hue, 80);
  EXPECT_EQ(written, w->CurrentSettings());
}

// A run's files are taken when it starts: browsing to another folder during a "Convert Selection"
// run, which replaces the list, changes nothing of it.
TEST_F(MainDialogTest, BrowsingDuringASelectionRunConvertsEverySelectedFile) {
  constexpr int kFiles = 24;
  std::vector<std::string> selected;
  for (int i = 1; i <= kFiles; ++i) selected.push_back(Image("in/" + std::to_string(i) + ".png", 16, 16));
  const std::string elsewhere = Image("elsewhere/other.png", 16, 16);
  fs::create_directories(dir / "out");
  test::WriteText(dir / "out" / "1.jpg", "old");  // the run waits at its question about the first file
  auto w = Open();
  w->show();
  w->OpenPaths(selected);
  ASSERT_EQ(qobject_cast<FileList*>(w->Control(ids::kFileList))->Count(), std::size_t{kFiles});
  Type(*w, ids::kFolderBox, QString::fromStdString((dir / "out").string()));
  ModalScript script;
  script.Then([&](QWidget* question) {
    w->findChild<FolderTree*>()->ShowFolder((dir / "elsewhere").string());
    ModalScript::ClickId(ids::kOverwriteYes)(question);
  });
  Convert(*w, ids::kCommandConvertSelection);
  ASSERT_EQ(script.Remaining(), 0u);
  EXPECT_EQ(w->CurrentFolderPath(), (dir / "elsewhere").string());
  EXPECT_EQ(test::FileNamesIn(dir / "out").size(), std::size_t{kFiles});
  for (int i = 1; i <= kFiles; ++i) {
    const fs::path output = dir / "out" / (std::to_string(i) + ".jpg");
    EXPECT_TRUE(fs::exists(output) && test::ReadText(output) != "old") << i;
  }
}

// The Convert button's menu opens from the keyboard as a split button's does, and Escape then
// closes the menu only; its items have mnemonics of their own.
TEST_F(MainDialogTest, TheConvertMenuOpensFromTheKeyboard) {
  auto w = Open();
  w->show();
  auto* convert = qobject_cast<ImageButton*>(w->Control(ids::kConvertButton));
  ASSERT_NE(convert, nullptr);
  QMenu* menu = convert->DropDownMenu();
  ASSERT_NE(menu, nullptr);
  QStringList mnemonics;
  for (QAction* action : menu->actions()) mnemonics << QKeySequence::mnemonic(action->text()).toString();
  EXPECT_EQ(mnemonics, (QStringList{"Alt+S", "Alt+A", "Alt+R"}));
  EXPECT_EQ(convert->text(), "Convert Selection");

  const struct {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  } keys[] = {{"Alt+Down", Qt::Key_Down, Qt::AltModifier},
              {"F4", Qt::Key_F4, Qt::NoModifier},
              {"the Menu key", Qt::Key_Menu, Qt::NoModifier},
              {"Shift+F10", Qt::Key_F10, Qt::ShiftModifier},
              {"Down", Qt::Key_Down, Qt::NoModifier}};
  for (const auto& k : keys) {
    SCOPED_TRACE(k.name);
    convert->setFocus();
    QTest::keyClick(convert, k.key, k.modifiers);
    ASSERT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->activeAction(), menu->actions().value(0));
    QTest::keyClick(QApplication::activePopupWidget() ? QApplication::activePopupWidget() : menu, Qt::Key_Escape);
    EXPECT_EVENTUALLY(!menu->isVisible());
    EXPECT_TRUE(w->isVisible());
    EXPECT_NE(w->result(), MainDialog::kExitCode);
  }
}

// The desktop has no program that shows folders: "Explore files" says so instead of failing unseen.
TEST_F(MainDialogTest, ExploreFilesWithoutAFolderOpenerSaysSo) {
  Image("in/a.png");
  fs::create_directories(dir / "out");
  auto w = Open();
  w->OnFolderSelected((dir / "in").string(), (dir / "in").string());
  Type(*w, ids::kFolderBox, QString::fromStdString((dir / "out").string()));
  Click(*w, ids::kExploreFilesCheck);
  desktop.noFolderOpener = true;
  ModalScript script;
  script.Then(ModalScript::Answer(QMessageBox::Ok));
  Convert(*w, ids::kCommandConvertAll);
  EXPECT_TRUE(fs::exists(dir / "out" / "a.jpg"));
  EXPECT_EQ(desktop.explored, std::vector<std::string>{(dir / "out").string()});
  ASSERT_EQ(script.seen().size(), 1u);
  EXPECT_TRUE(script.seen()[0].text.contains("cannot be shown")) << script.seen()[0].text.toStdString();
  EXPECT_TRUE(script.seen()[0].text.contains(QString::fromStdString((dir / "out").string())));
}

// The chooser starts in the folder the box names, a relative name taken in the browsed folder.
TEST_F(MainDialogTest, TheOutputFolderChooserStartsAtTheFolderInTheBox) {
  fs::create_directories(dir / "in" / "web");
  auto w = Open();
  w->OnFolderSelected((dir / "in").string(), (dir / "in").string());
  Type(*w, ids::kFolderBox, "web");
  Click(*w, ids::kFolderChooser);
  Type(*w, ids::kFolderBox, QString::fromStdString((dir / "out").string()));
  Click(*w, ids::kFolderChooser);
  EXPECT_EQ(prompts.folderChooserStarts,
            (std::vector<std::string>{(dir / "in" / "web").string(), (dir / "out").string()}));
}

// Whether the folder tree holds `folder` among the sub-folders of `parent`.
bool TreeHolds(FolderTree& tree, const fs::path& parent, const fs::path& folder) {
  FolderTreeModel& model = tree.Model();
  std::vector<QModelIndex> pending{QModelIndex()};
  while (!pending.empty()) {
    const QModelIndex index = pending.back();
    pending.pop_back();
    const bool isParent = index.isValid() && model.ItemAt(index) == parent.string();
    for (int row = 0; row < model.rowCount(index); ++row) {
      const QModelIndex child = model.index(row, 0, index);
      if (isParent && model.ItemAt(child) == folder.string()) return true;
      pending.push_back(child);
    }
  }
  return false;
}

// Folders and pictures made on disk appear in the tree and the list without a restart, the selection
// kept; F5 reads them at once.
TEST_F(MainDialogTest, TheBrowserFollowsChangesOnDiskAndF5ReadsThemAtOnce) {
  const std::string a = Image("in/a.png");
  fs::create_directories(dir / "in" / "first");
  auto w = Open();
  w->show();
  auto* tree = w->findChild<FolderTree*>();
  tree->ShowFolder((dir / "in" / "first").string());  // opens the folder in the tree
  w->OpenPaths({a});
  auto* list = qobject_cast<FileList*>(w->Control(ids::kFileList));
  ASSERT_EQ(list->Count(), 1u);
  ASSERT_TRUE(TreeHolds(*tree, dir / "in", dir / "in" / "first"));

  fs::create_directories(dir / "in" / "made on disk");
  Image("in/b.png");
  EXPECT_EVENTUALLY(TreeHolds(*tree, dir / "in", dir / "in" / "made on disk"));
  EXPECT_EVENTUALLY_EQ(list->Model().rowCount(), 2);
  EXPECT_EQ(list->Count(), 1u);
  EXPECT_EQ(list->PathAt(0), a);
  EXPECT_EQ(w->CurrentFilePath(), a);

  fs::remove(dir / "in" / "b.png");
  fs::remove_all(dir / "in" / "first");
  fs::create_directories(dir / "in" / "pressed F5");
  QTest::keyClick(list->CurrentView(), Qt::Key_F5);
  EXPECT_TRUE(TreeHolds(*tree, dir / "in", dir / "in" / "pressed F5"));
  EXPECT_FALSE(TreeHolds(*tree, dir / "in", dir / "in" / "first"));
  EXPECT_EQ(list->Model().rowCount(), 1);
  EXPECT_EQ(list->PathAt(0), a);
}

}  // namespace
}  // namespace kolvane
