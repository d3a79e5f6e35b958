#include "settings/ui/jpeg_settings_dialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <memory>
#include <ostream>
#include <optional>
#include <string>

#include "res/resource_ids.h"
#include "settings/settings_file.h"
#include "support/gui_wait.h"
#include "support/test_support.h"

namespace kolvane {
namespace {

using test::ReadText;
using test::TempDir;
using test::WriteText;

const std::string kStoredSection = "[JPEG]\nCompress=90\nEnableProgress=0\nSmooth=20\n";

class JpegSettingsDialogTest : public testing::Test {
 protected:
  JpegSettingsDialog& Open() {
    dialog_ = std::make_unique<JpegSettingsDialog>(path_, parameters_);
    dialog_->show();
    dialog_->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog_.get()));
    return *dialog_;
  }

  QLineEdit* QualityBox() const { return Get<QLineEdit>(ids::kJpegQualityBox); }
  QLineEdit* SmoothingBox() const { return Get<QLineEdit>(ids::kJpegSmoothingBox); }
  QSlider* Slider() const { return Get<QSlider>(ids::kJpegQualitySlider); }
  QCheckBox* Huffman() const { return Get<QCheckBox>(ids::kJpegOptimizeHuffman); }
  void Click(int id) const { QTest::mouseClick(Get<QAbstractButton>(id), Qt::LeftButton); }

  void Type(QLineEdit* box, const QString& text) const {
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
  }

  // What the controls show: quality box, slider, smoothing box, check box.
  void ExpectShown(const char* quality, int slider, const char* smoothing, bool huffman) const {
    EXPECT_EQ(QualityBox()->text(), quality);
    EXPECT_EQ(Slider()->value(), slider);
    EXPECT_EQ(SmoothingBox()->text(), smoothing);
    EXPECT_EQ(Huffman()->isChecked(), huffman);
  }

  template <class T>
  T* Get(int id) const {
    T* control = qobject_cast<T*>(dialog_->Control(id));
    EXPECT_NE(control, nullptr) << id;
    return control;
  }

  TempDir dir_;
  std::filesystem::path path_ = dir_ / "settings.atg";
  JpegParameters parameters_;
  std::unique_ptr<JpegSettingsDialog> dialog_;
};

TEST_F(JpegSettingsDialogTest, AFileWithoutJpegSectionShowsTheValuesInEffect) {
  Open();
  ExpectShown("75", 75, "0", true);

  WriteText(path_, "[Resize]\nEnableResize=1\n");
  parameters_ = {60, 10, false};
  Open();
  ExpectShown("60", 60, "10", false);
}

TEST_F(JpegSettingsDialogTest, ShowsTheStoredValuesAsRead) {
  WriteText(path_, kStoredSection);
  Open();
  ExpectShown("90", 90, "20", false);

  WriteText(path_, "[JPEG]\nCompress=40\nEnableProgress=1\n");
  Open();
  ExpectShown("40", 40, "0", true);

  // Out of range: held to the boxes' range when read (a negative smoothing is 0, not 100).
  WriteText(path_, "[JPEG]\nCompress=150\nEnableProgress=1\nSmooth=-5\n");
  Open();
  ExpectShown("100", 100, "0", true);
}

TEST_F(JpegSettingsDialogTest, SliderAndQualityBoxMoveTogether) {
  Open();
  Type(QualityBox(), "90");
  EXPECT_EQ(Slider()->value(), 90);
  QTest::keyClick(QualityBox(), Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(Slider()->value(), 91);

  QTest::keyClick(Slider(), Qt::Key_End);
  EXPECT_EQ(QualityBox()->text(), "100");
  QTest::keyClick(Slider(), Qt::Key_Left);
  EXPECT_EQ(QualityBox()->text(), "99");
  QTest::keyClick(Slider(), Qt::Key_PageDown);
  EXPECT_EQ(QualityBox()->text(), QString::number(Slider()->value()));
  EXPECT_LT(Slider()->value(), 99);

  // The slider does not write back what the box holds: an unreadable text stays as typed.
  Type(QualityBox(), "abc");
  EXPECT_EQ(Slider()->value(), 0);
  EXPECT_EQ(QualityBox()->text(), "abc");
}

TEST_F(JpegSettingsDialogTest, OkStoresAndAppliesTheValues) {
  WriteText(path_, "[Other]\nKey=kept\n");
  Open();
  Type(QualityBox(), "88");
  Type(SmoothingBox(), "30");
  QTest::mouseClick(Huffman(), Qt::LeftButton);
  Click(ids::kJpegOk);
  EXPECT_FALSE(dialog_->isVisible());
  EXPECT_EQ(dialog_->result(), ids::kOk);
  const JpegParameters expected{88, 30, false};
  EXPECT_EQ(parameters_, expected);
  EXPECT_EQ(LoadJpegSettings(path_), std::optional(expected));
  EXPECT_NE(ReadText(path_).find("Key=kept"), std::string::npos);
}

// The list is reached by its label's mnemonic and by name; its choice is stored and applied by Ok.
TEST_F(JpegSettingsDialogTest, TheMetadataChoiceIsShownStoredAndApplied) {
  WriteText(path_, "[JPEG]\nCompress=90\nMetadata=1\n");
  Open();
  QComboBox* list = Get<QComboBox>(ids::kJpegMetadataList);
  EXPECT_EQ(list->currentIndex(), MetadataNoLocation);
  EXPECT_EQ(list->count(), 3);
  EXPECT_FALSE(list->accessibleName().isEmpty());
  EXPECT_EQ(Get<QLabel>(ids::kJpegMetadataLabel)->buddy(), list);

  list->setFocus();
  QTest::keyClick(list, Qt::Key_Down);
  Click(ids::kJpegOk);
  EXPECT_EQ(parameters_.Metadata, MetadataNone);
  EXPECT_EQ(LoadJpegSettings(path_).value_or(JpegParameters{}).Metadata, MetadataNone);

  // A file from before the choice keeps everything.
  WriteText(path_, kStoredSection);
  Open();
  EXPECT_EQ(Get<QComboBox>(ids::kJpegMetadataList)->currentIndex(), MetadataAll);
}

// The list is reached by its label's mnemonic and by name; its choice is stored and applied by Ok,
// and what the chosen format does not use is greyed.
TEST_F(JpegSettingsDialogTest, TheFormatChoiceIsShownStoredAppliedAndGreysWhatItDoesNotUse) {
  WriteText(path_, "[JPEG]\nCompress=90\nFormat=1\n");
  Open();
  QComboBox* list = Get<QComboBox>(ids::kJpegFormatList);
  EXPECT_EQ(list->currentIndex(), FormatWebp);
  EXPECT_EQ(list->count(), 4);
  EXPECT_FALSE(list->accessibleName().isEmpty());
  EXPECT_EQ(Get<QLabel>(ids::kJpegFormatLabel)->buddy(), list);

  const struct {
    OutputFormatIndex format;
    bool quality;
    bool jpegOwn;  // smoothing and Huffman codes
  } cases[] = {{FormatJpeg, true, true}, {FormatWebp, true, false}, {FormatAvif, true, false}, {FormatPng, false, false}};
  for (const auto& c : cases) {
    list->setCurrentIndex(c.format);
    EXPECT_EQ(QualityBox()->isEnabled(), c.quality) << c.format;
    EXPECT_EQ(Slider()->isEnabled(), c.quality) << c.format;
    EXPECT_EQ(Get<QLabel>(ids::kJpegQualityRange)->isEnabled(), c.quality) << c.format;
    EXPECT_EQ(SmoothingBox()->isEnabled(), c.jpegOwn) << c.format;
    EXPECT_EQ(Huffman()->isEnabled(), c.jpegOwn) << c.format;
  }

  list->setCurrentIndex(FormatAvif);
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Down);
  Click(ids::kJpegOk);
  EXPECT_EQ(parameters_.OutputFormat, FormatPng);
  EXPECT_EQ(LoadJpegSettings(path_).value_or(JpegParameters{}).OutputFormat, FormatPng);

  // A file from before the choice, and one with a number outside the list, write JPEG and show so.
  for (const std::string stored : {kStoredSection, std::string("[JPEG]\nCompress=90\nFormat=9\n")}) {
    WriteText(path_, stored);
    Open();
    EXPECT_EQ(Get<QComboBox>(ids::kJpegFormatList)->currentIndex(), FormatJpeg) << stored;
    EXPECT_TRUE(QualityBox()->isEnabled());
    EXPECT_TRUE(SmoothingBox()->isEnabled());
  }
}

TEST_F(JpegSettingsDialogTest, OkStoresTheCorrectedValueOfTheBoxLeft) {
  Open();
  Type(QualityBox(), "250");
  Click(ids::kJpegOk);  // the click takes the focus from the box first
  EXPECT_EQ(parameters_.Compress, 100);
  EXPECT_EQ(LoadJpegSettings(path_)->Compress, 100);
}

TEST_F(JpegSettingsDialogTest, CancelChangesNeitherFileNorParameters) {
  WriteText(path_, kStoredSection);
  Open();
  Type(QualityBox(), "10");
  QTest::mouseClick(Huffman(), Qt::LeftButton);
  Click(ids::kJpegCancel);
  EXPECT_FALSE(dialog_->isVisible());
  EXPECT_EQ(dialog_->result(), ids::kOk);
  EXPECT_EQ(ReadText(path_), kStoredSection);
  EXPECT_EQ(parameters_, JpegParameters{});
  Open();
  ExpectShown("90", 90, "20", false);
}

TEST_F(JpegSettingsDialogTest, ResetAllShowsTheStoredValuesAgain) {
  WriteText(path_, kStoredSection);
  Open();
  Type(QualityBox(), "10");
  Type(SmoothingBox(), "5");
  QTest::mouseClick(Huffman(), Qt::LeftButton);
  Click(ids::kJpegResetAll);
  ExpectShown("90", 90, "20", false);
  EXPECT_TRUE(dialog_->isVisible());

  // Without a stored section the values in effect come back.
  WriteText(path_, "");
  parameters_ = {55, 3, true};
  Click(ids::kJpegResetAll);
  ExpectShown("55", 55, "3", true);
}

TEST_F(JpegSettingsDialogTest, SizeLimitIsShownInKilobytesAndStoredInBytes) {
  struct LimitCase {
    const char* stored;  // MaxBytes in the file
    bool ticked;
    const char* shown;
    const char* typed;  // nullptr: Ok as shown
    bool tick;          // click the check box before Ok
    int savedBytes;
  };
  const LimitCase cases[] = {
      {"0", false, "200", nullptr, false, 0},
      {"0", false, "200", nullptr, true, 200000},  // ticking takes the size shown
      {"250000", true, "250", "1.5", false, 1500},
      {"123456", true, "123.456", nullptr, false, 123456},  // kept to the byte
      {"250000", true, "250", nullptr, true, 0},  // unticked: no limit
  };
  for (const LimitCase& c : cases) {
    const std::string label = std::string(c.stored) + " " + (c.typed ? c.typed : "-");
    WriteText(path_, std::string("[JPEG]\nCompress=75\nMaxBytes=") + c.stored + "\n");
    Open();
    QCheckBox* check = Get<QCheckBox>(ids::kJpegSizeLimitCheck);
    QLineEdit* box = Get<QLineEdit>(ids::kJpegSizeLimitBox);
    EXPECT_EQ(check->isChecked(), c.ticked) << label;
    EXPECT_EQ(box->isEnabled(), c.ticked) << label;
    EXPECT_EQ(box->text().toStdString(), c.shown) << label;
    EXPECT_FALSE(box->accessibleName().isEmpty());
    if (c.tick) QTest::mouseClick(check, Qt::LeftButton);
    if (c.typed) Type(box, c.typed);
    Click(ids::kJpegOk);
    EXPECT_FALSE(dialog_->isVisible()) << label;
    EXPECT_EQ(parameters_.MaxBytes, c.savedBytes) << label;
    EXPECT_EQ(LoadJpegSettings(path_)->MaxBytes, c.savedBytes) << label;
  }
}

// A ticked limit without a size is neither stored nor taken for no limit: the box is to be mended.
TEST_F(JpegSettingsDialogTest, OkWaitsForASizeWhenTheLimitIsTicked) {
  Open();
  QLineEdit* box = Get<QLineEdit>(ids::kJpegSizeLimitBox);
  QTest::mouseClick(Get<QCheckBox>(ids::kJpegSizeLimitCheck), Qt::LeftButton);
  for (const char* bad : {"", "abc", "0", "-5"}) {
    Type(box, "");
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, bad);
    Click(ids::kJpegOk);
    EXPECT_TRUE(dialog_->isVisible()) << bad;
    EXPECT_TRUE(box->hasFocus()) << bad;
  }
  EXPECT_FALSE(std::filesystem::exists(path_));
  Type(box, "80");
  Click(ids::kJpegOk);
  EXPECT_FALSE(dialog_->isVisible());
  EXPECT_EQ(parameters_.MaxBytes, 80000);
}

// Escape does not close the dialog; the close box does, as Cancel: nothing is stored.
TEST_F(JpegSettingsDialogTest, EscapeDoesNotCloseAndTheCloseBoxCancels) {
  dialog_ = std::make_unique<JpegSettingsDialog>(path_, parameters_);
  const JpegParameters before = parameters_;
  bool openAfterEscape = false;
  QTimer::singleShot(0, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_EQ(modal, dialog_.get());
    QTest::keyClick(modal, Qt::Key_Escape);
    openAfterEscape = modal->isVisible();
    qobject_cast<QSlider*>(dialog_->Control(ids::kJpegQualitySlider))->triggerAction(QSlider::SliderPageStepAdd);
    modal->close();
  });
  EXPECT_EQ(dialog_->exec(), ids::kOk);
  EXPECT_TRUE(openAfterEscape);
  EXPECT_EQ(parameters_, before);
  EXPECT_FALSE(std::filesystem::exists(path_));
}

TEST_F(JpegSettingsDialogTest, OpensCentredOverItsOwner) {
  QWidget owner;
  owner.setGeometry(200, 150, 700, 500);
  owner.show();
  JpegSettingsDialog dialog(path_, parameters_, &owner);
  const QPoint offset = dialog.frameGeometry().center() - owner.frameGeometry().center();
  EXPECT_LE(offset.manhattanLength(), 2);
  // Shown, and placed elsewhere by a window manager at its first show, it is centred again.
  dialog.show();
  dialog.move(owner.frameGeometry().topLeft() - QPoint(dialog.width() / 2, dialog.height() / 2));
  auto offsetNow = [&] {
    return (dialog.frameGeometry().center() - owner.frameGeometry().center()).manhattanLength();
  };
  EXPECT_EVENTUALLY(offsetNow() <= 2);
}

}  // namespace
}  // namespace kolvane
