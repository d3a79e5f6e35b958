/*
 * Drives a SpinEdit attached to a line edit in an active window through key clicks, wheel events,
 * button clicks and focus changes, and checks the text, selection and textChanged signals that
 * follow. Type puts a text in the focused box, LeaveBox moves the focus away, which triggers the
 * correction, and Wheel sends one wheel event over the box's text.
 */
#include "settings/ui/spin_edit.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>

#include <ostream>

#include "support/gui_wait.h"

namespace kolvane {
namespace {

// One wheel notch in Qt's angle delta, which counts eighths of a degree.
constexpr int kNotch = 120;

// A window with the spin box and a second box to take the focus away to.
class SpinEditTest : public testing::Test {
 protected:
  // Focus checks need an active window, so the fixture waits for activation.
  SpinEditTest() {
    box_ = new QLineEdit(&window_);
    box_->setGeometry(10, 10, 90, 24);
    elsewhere_ = new QLineEdit(&window_);
    elsewhere_->setGeometry(10, 50, 90, 24);
    spin_ = new SpinEdit(box_);
    window_.resize(200, 100);
    window_.show();
    window_.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window_));
  }

  // Selecting all makes the typing replace the old text; an empty text needs Delete, since typing
  // nothing would keep the old one. The assertion shows that nothing is corrected while the box
  // has the focus.
  void Type(const QString& text) {
    box_->setFocus();
    box_->selectAll();
    if (text.isEmpty()) {
      QTest::keyClick(box_, Qt::Key_Delete);
    } else {
      QTest::keyClicks(box_, text);
    }
    ASSERT_EQ(box_->text(), text);
  }

  void LeaveBox() {
    elsewhere_->setFocus(Qt::TabFocusReason);
    ASSERT_FALSE(box_->hasFocus());
  }

  // Aimed at a quarter of the width, clear of the buttons on the right edge.
  void Wheel(int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QPointF inside(box_->width() / 4.0, box_->height() / 2.0);
    QWheelEvent event(inside, box_->mapToGlobal(inside), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(box_, &event);
  }

  QWidget window_;
  QLineEdit* box_ = nullptr;
  QLineEdit* elsewhere_ = nullptr;
  SpinEdit* spin_ = nullptr;
};

struct CorrectionCase {
  const char* typed;
  const char* shown;
};

TEST_F(SpinEditTest, LosingTheFocusCorrectsTheText) {
  spin_->SetLimits(0, 10000);  // the resize width box
  const CorrectionCase cases[] = {
      {"20000", "10000"}, {"150%", "100%"}, {"12abc", "12"}, {"", "0"}, {"-4", "0"}, {"250", "250"},
  };
  for (const CorrectionCase& c : cases) {
    Type(c.typed);
    // Spied after typing, so only the correction counts: 20000 to 10000 is one change, and 250 is
    // none.
    QSignalSpy changes(box_, &QLineEdit::textChanged);
    LeaveBox();
    EXPECT_EQ(box_->text(), c.shown) << c.typed;
    // The dialog hears of a correction as of typing; an unchanged text is no change.
    EXPECT_EQ(changes.count(), QString(c.typed) == c.shown ? 0 : 1) << c.typed;
  }
}

TEST_F(SpinEditTest, CtrlArrowsStepAndSelectTheValue) {
  spin_->SetLimits(-100, 100);  // the hue box
  Type("100");
  // At the hue maximum of 100 the step changes nothing.
  QTest::keyClick(box_, Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(box_->text(), "100");
  QSignalSpy changes(box_, &QLineEdit::textChanged);
  QTest::keyClick(box_, Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(box_->text(), "99");
  EXPECT_EQ(box_->selectedText(), "99");
  ASSERT_EQ(changes.count(), 1);
  EXPECT_EQ(changes.at(0).at(0).toString(), "99");

  // The percent sign survives the step, and only the digits are selected.
  Type("50%");
  QTest::keyClick(box_, Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(box_->text(), "51%");
  EXPECT_EQ(box_->selectedText(), "51");
}

TEST_F(SpinEditTest, ArrowsWithoutCtrlDoNotStep) {
  Type("40");
  QSignalSpy changes(box_, &QLineEdit::textChanged);
  QTest::keyClick(box_, Qt::Key_Up);
  QTest::keyClick(box_, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(box_->text(), "40");
  EXPECT_EQ(changes.count(), 0);
}

struct WheelCase {
  int wheelStep;
  int delta;
  Qt::KeyboardModifiers modifiers;
  const char* shown;
};

// Each case starts from 75. At wheel step 5 a notch of -120 gives a step of -5 and the value 70,
// while half a notch makes no step but still selects the corrected text.
TEST_F(SpinEditTest, WheelNotchesStepByTheWheelStep) {
  const WheelCase cases[] = {
      {5, -kNotch, Qt::NoModifier, "70"},
      {5, -kNotch, Qt::ControlModifier, "60"},  // a Ctrl notch counts double: a = -10
      {5, kNotch, Qt::NoModifier, "80"},
      {5, 2 * kNotch, Qt::NoModifier, "80"},  // a = 10: the next multiple of 10
      {5, kNotch / 2, Qt::NoModifier, "75"},  // less than a notch: correction only
      {1, kNotch, Qt::NoModifier, "76"},      // the border width box
      {1, -kNotch, Qt::NoModifier, "74"},
  };
  for (const WheelCase& c : cases) {
    spin_->SetWheelStep(c.wheelStep);
    Type("75");
    Wheel(c.delta, c.modifiers);
    EXPECT_EQ(box_->text(), c.shown) << c.delta << " with wheel step " << c.wheelStep;
    EXPECT_EQ(box_->selectedText(), c.shown);
  }
}

TEST_F(SpinEditTest, AStepIsNotReenteredFromItsOwnTextChange) {
  Type("10");
  int reentries = 0;
  // Stepping again from inside the step's own textChanged does nothing: the text stays 11 and the
  // handler runs once.
  QObject::connect(box_, &QLineEdit::textChanged, [&] {
    ++reentries;
    spin_->Step(1);
  });
  QTest::keyClick(box_, Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(box_->text(), "11");
  EXPECT_EQ(reentries, 1);
}

TEST_F(SpinEditTest, ArrowButtonsStepFocusAndSelect) {
  box_->setText("41");
  // The focus is taken away first, so the click must give it back.
  LeaveBox();
  QSignalSpy changes(box_, &QLineEdit::textChanged);
  QTest::mouseClick(spin_->UpButton(), Qt::LeftButton);
  EXPECT_EQ(box_->text(), "42");
  EXPECT_TRUE(box_->hasFocus());
  EXPECT_EQ(box_->selectedText(), "42");
  QTest::mouseClick(spin_->DownButton(), Qt::LeftButton);
  QTest::mouseClick(spin_->DownButton(), Qt::LeftButton);
  EXPECT_EQ(box_->text(), "40");
  EXPECT_EQ(changes.count(), 3);
}

TEST_F(SpinEditTest, AHeldArrowButtonKeepsStepping) {
  box_->setText("10");
  QTest::mousePress(spin_->UpButton(), Qt::LeftButton);
  // A held button repeats; at least three steps past 10 are awaited.
  EXPECT_EVENTUALLY(box_->text().toInt() >= 13);
  QTest::mouseRelease(spin_->UpButton(), Qt::LeftButton);
}

TEST_F(SpinEditTest, ButtonsSitInsideTheRightEdgeBesideTheText) {
  const QRect up = spin_->UpButton()->geometry();
  const QRect down = spin_->DownButton()->geometry();
  // The buttons stack in one column in the box's right half, and the right text margin keeps the
  // text from running under them.
  EXPECT_TRUE(box_->rect().contains(up));
  EXPECT_TRUE(box_->rect().contains(down));
  EXPECT_EQ(up.left(), down.left());
  EXPECT_EQ(up.bottom() + 1, down.top());
  EXPECT_GT(up.left(), box_->width() / 2);
  EXPECT_GE(box_->textMargins().right(), up.width());

  // The buttons follow the right edge when the box grows.
  box_->resize(120, 30);
  EXPECT_TRUE(box_->rect().contains(spin_->DownButton()->geometry()));
  EXPECT_GT(spin_->UpButton()->geometry().left(), up.left());
}

TEST_F(SpinEditTest, ButtonsAreEnabledWithTheBox) {
  box_->setEnabled(false);
  EXPECT_FALSE(spin_->UpButton()->isEnabled());
  EXPECT_FALSE(spin_->DownButton()->isEnabled());
  box_->setEnabled(true);
  EXPECT_TRUE(spin_->UpButton()->isEnabled());
  EXPECT_TRUE(spin_->DownButton()->isEnabled());
  // Disabling an ancestor disables the buttons too.
  window_.setEnabled(false);
  EXPECT_FALSE(spin_->UpButton()->isEnabled());
}

}  // namespace
}  // namespace kolvane
