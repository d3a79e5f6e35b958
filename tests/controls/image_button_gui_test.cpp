/*
 * Drives ImageButton through real mouse, timer and tooltip events in a shown window and checks its
 * rules for hit testing, pressing and clicking. It also covers drop-down menu placement and
 * commands, repeat timing, toggle and check state, hover fading, caption measuring and painted
 * pixels. Each fixture test makes its buttons as children of one 300 by 120 window, which is shown
 * and activated first. After each event the test queries the button through Pressed, Hover,
 * HitTest and HasFlag. Results that arrive later, such as a menu opening or a fade finishing, are
 * awaited with the EVENTUALLY macros instead of being checked at once.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>
#include <QToolTip>

#include <memory>
#include <vector>

#include "controls/button_tooltip.h"
#include "controls/image_button.h"
#include "platform/ui/system_colours.h"
#include "support/gui_wait.h"

namespace kolvane {
namespace {

// These points are in button coordinates for an 86 by 20 button. x 10 is in the main part, x 75 is
// just past width - 12 = 74 and so lies in the drop-down part, and x 200 is beyond the right edge.
constexpr QPoint kMainPart{10, 10};
constexpr QPoint kDropDownPart{75, 10};
constexpr QPoint kOutside{200, 10};

class ImageButtonTest : public ::testing::Test {
 protected:
  // Waits until the window is active, because popup menus and focus moving into a button depend on
  // an active window. A failed wait is reported, but the test still runs.
  ImageButtonTest() {
    window_.setGeometry(400, 200, 300, 120);  // room for a menu on either side
    window_.show();
    window_.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window_));
  }

  // Every button gets the same 86 by 20 geometry at (20, 20), which is what kMainPart,
  // kDropDownPart and kOutside assume. The window owns the button, so tests only delete one to
  // clear the spot for the next.
  ImageButton* MakeButton(ButtonFlags flags, const QString& caption = QStringLiteral("Go")) {
    auto* button = new ImageButton(&window_, flags);
    button->setText(caption);
    button->setGeometry(20, 20, 86, 20);
    button->show();
    return button;
  }

  // A menu of the Convert commands, each item carrying its command id.
  QMenu* MakeMenu() {
    auto* menu = new QMenu(&window_);
    // Ids count up from 32772 in item order, so Convert All carries 32773, the value the drop-down
    // test expects from menuCommand.
    int id = 32772;
    for (const char* text : {"Convert Selection", "Convert All", "Convert All Recursively"}) {
      menu->addAction(QString::fromUtf8(text))->setData(id++);
    }
    return menu;
  }

  // Parent of every button and menu, so destroying the fixture deletes them all.
  QWidget window_;
};

TEST_F(ImageButtonTest, HitTestCountsTheRightAndBottomEdgesAndFindsTheDropDownPart) {
  ImageButton* plain = MakeButton(IBS_TEXT);
  ImageButton* split = MakeButton(IBS_TEXT | IBS_DROPDOWN);
  struct Case {
    QPoint point;
    int plain, split;
  } cases[] = {
      {{0, 0}, ButtonPartMain, ButtonPartMain},
      {{86, 20}, ButtonPartMain, ButtonPartDropDown},  // the pixel at (width, height) is inside
      {{74, 5}, ButtonPartMain, ButtonPartMain},       // width - 12 itself is the main part
      {{75, 5}, ButtonPartMain, ButtonPartDropDown},
      {{87, 5}, ButtonPartNone, ButtonPartNone},
      {{5, 21}, ButtonPartNone, ButtonPartNone},
      {{-1, 5}, ButtonPartNone, ButtonPartNone},
      {{5, -1}, ButtonPartNone, ButtonPartNone},
  };
  // Checks both buttons at each point. The bounds include x = width and y = height, so (86, 20) is
  // inside while x 87 and y 21 are not. Only the drop-down flag makes x ≥ 75 a separate part.
  for (const Case& c : cases) {
    EXPECT_EQ(plain->HitTest(c.point), c.plain) << c.point.x() << "," << c.point.y();
    EXPECT_EQ(split->HitTest(c.point), c.split) << c.point.x() << "," << c.point.y();
  }
}

TEST_F(ImageButtonTest, APressOnTheDropDownPartOpensTheMenuWithoutAClick) {
  ImageButton* button = MakeButton(IBS_TEXT);
  QMenu* menu = MakeMenu();
  // Setting a menu turns on IBS_DROPDOWN even though the button was made without it.
  EXPECT_TRUE(button->SetDropDownMenu(menu));
  EXPECT_TRUE(button->HasFlag(IBS_DROPDOWN));
  QSignalSpy clicks(button, &QAbstractButton::clicked);
  QSignalSpy commands(button, &ImageButton::menuCommand);

  // A press alone, with no release, must open the menu, and no clicked signal comes from it.
  QTest::mousePress(button, Qt::LeftButton, {}, kDropDownPart);
  ASSERT_EVENTUALLY_EQ(QApplication::activePopupWidget(), menu);
  EXPECT_EQ(button->Pressed(), ButtonPartDropDown);
  // Right-aligned under the button.
  EXPECT_EQ(menu->geometry().right() + 1, button->mapToGlobal(QPoint(button->width(), 0)).x());
  EXPECT_EQ(menu->geometry().top(), button->mapToGlobal(QPoint(0, button->height())).y());

  QAction* convertAll = menu->actions().at(1);
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(convertAll).center());
  // Choosing an item closes the menu, reports that item's id once through menuCommand, and leaves
  // the button neither pressed nor hot.
  ASSERT_EVENTUALLY(!menu->isVisible());
  ASSERT_EQ(commands.count(), 1);
  EXPECT_EQ(commands.at(0).at(0).toInt(), 32773);
  EXPECT_EQ(clicks.count(), 0);
  EXPECT_EQ(button->Pressed(), ButtonPartNone);
  EXPECT_EQ(button->Hover(), ButtonPartNone);

  // Afterwards the main part still clicks normally and sends no menu command.
  QTest::mouseClick(button, Qt::LeftButton, {}, kMainPart);
  EXPECT_EQ(clicks.count(), 1);
  EXPECT_EQ(commands.count(), 1);
}

TEST_F(ImageButtonTest, MenuLeftOpensUnderTheLeftEdge) {
  ImageButton* button = MakeButton(IBS_TEXT | IBS_MENULEFT);
  QMenu* menu = MakeMenu();
  button->SetDropDownMenu(menu);
  QTest::mousePress(button, Qt::LeftButton, {}, kDropDownPart);
  ASSERT_EVENTUALLY(menu->isVisible());
  // The menu's left edge sits one pixel left of the button's, at x = -1 in button coordinates,
  // directly below the button.
  EXPECT_EQ(menu->geometry().topLeft(), button->mapToGlobal(QPoint(-1, button->height())));
  menu->close();
  // Closing the menu without choosing clears the pressed drop-down part, but not necessarily
  // within the same event, hence the eventual check.
  EXPECT_EVENTUALLY_EQ(button->Pressed(), ButtonPartNone);
}

TEST_F(ImageButtonTest, WithoutAMenuThereIsNoDropDownPart) {
  ImageButton* button = MakeButton(IBS_TEXT | IBS_DROPDOWN);
  // A null menu is refused: the button gets IBS_NOMENU and loses IBS_DROPDOWN, and points past
  // width - 12 fall back to the main part.
  EXPECT_FALSE(button->SetDropDownMenu(nullptr));
  EXPECT_TRUE(button->HasFlag(IBS_NOMENU));
  EXPECT_FALSE(button->HasFlag(IBS_DROPDOWN));
  EXPECT_EQ(button->HitTest(kDropDownPart), ButtonPartMain);
}

TEST_F(ImageButtonTest, OnlyAReleaseOverTheButtonClicks) {
  ImageButton* button = MakeButton(IBS_TEXT);
  QSignalSpy clicks(button, &QAbstractButton::clicked);
  QTest::mousePress(button, Qt::LeftButton, {}, kMainPart);
  EXPECT_EQ(button->Pressed(), ButtonPartMain);
  EXPECT_EQ(clicks.count(), 0);  // a plain button clicks on release
  // Releasing outside cancels the press without a click.
  QTest::mouseRelease(button, Qt::LeftButton, {}, kOutside);
  EXPECT_EQ(clicks.count(), 0);
  EXPECT_EQ(button->Pressed(), ButtonPartNone);

  QTest::mousePress(button, Qt::LeftButton, {}, kMainPart);
  // (width, height) counts as over the button, matching HitTest, so this release clicks.
  QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(button->width(), button->height()));
  EXPECT_EQ(clicks.count(), 1);
}

TEST_F(ImageButtonTest, OnlyTheLeftButtonPresses) {
  ImageButton* button = MakeButton(IBS_TEXT);
  QSignalSpy clicks(button, &QAbstractButton::clicked);
  // Right and middle clicks neither press nor click.
  QTest::mouseClick(button, Qt::RightButton, {}, kMainPart);
  QTest::mouseClick(button, Qt::MiddleButton, {}, kMainPart);
  EXPECT_EQ(clicks.count(), 0);
  EXPECT_EQ(button->Pressed(), ButtonPartNone);
}

// A button of a dialog template takes the double click as its second click; a button made with
// Create gets a second press instead, which a repeating button turns into a click at once.
TEST_F(ImageButtonTest, ADoubleClickClicksTwice) {
  // The first button comes from MakeButton and the second from Create with the repeat flag, so
  // both ways of making a button are checked.
  ImageButton* buttons[] = {
      MakeButton(IBS_TEXT),
      ImageButton::Create(QStringLiteral("Dn"), &window_, 10001, IBS_IMAGE | IBS_REPEAT, DibRect{20, 60, 40, 70}),
  };
  for (ImageButton* button : buttons) {
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    // The double click is sent to the window's native handle at the button's position, so the
    // button receives the sequence through ordinary delivery from its window.
    QTest::mouseDClick(window_.windowHandle(), Qt::LeftButton, {}, button->mapTo(&window_, kMainPart));
    EXPECT_EQ(clicks.count(), 2) << button->text().toStdString();
    EXPECT_EQ(button->Pressed(), ButtonPartNone) << button->text().toStdString();
  }
}

// The repeats wait for the keyboard's repeat delay, then come at its repeat rate. Only lower bounds
// are checked: a loaded machine makes timers late, never early (a coarse timer may fire up to 5%
// early).
TEST_F(ImageButtonTest, ARepeatingButtonClicksOnPressThenWhileHeldButNotOnRelease) {
  ImageButton* button = MakeButton(IBS_IMAGE | IBS_REPEAT);
  QElapsedTimer held;
  std::vector<qint64> clickedAt;
  // Records the elapsed time of every click, so entry 0 is the press itself and later entries are
  // repeats.
  QObject::connect(button, &QAbstractButton::clicked, [&] { clickedAt.push_back(held.elapsed()); });
  held.start();
  QTest::mousePress(button, Qt::LeftButton, {}, kMainPart);
  // A repeating button clicks on the press itself, before any release.
  EXPECT_EQ(clickedAt.size(), 1u);
  // Repeats go on wherever the pointer is while the button is held.
  QTest::mouseMove(button, kOutside);
  // Four clicks means the press plus three repeats, which gives at least two gaps between repeats
  // for the sum check below.
  ASSERT_EVENTUALLY(clickedAt.size() >= 4);
  QTest::mouseRelease(button, Qt::LeftButton, {}, kMainPart);
  const std::size_t atRelease = clickedAt.size();
  QSignalSpy clicks(button, &QAbstractButton::clicked);
  // Waits three repeat intervals plus the delay; any click in that time would mean repeating went
  // on after the release.
  EXPECT_FALSE(clicks.wait(3 * ImageButton::RepeatIntervalMs() + ImageButton::RepeatDelayMs()));
  EXPECT_EQ(clickedAt.size(), atRelease);

  constexpr double kEarliest = 0.9;
  // The first gap is the initial delay, and 0.9 allows for timers firing slightly early. For
  // example, a 500 ms delay must leave at least 450 ms.
  EXPECT_GE(clickedAt[1] - clickedAt[0], kEarliest * ImageButton::RepeatDelayMs());
  // Over all the repeats: a timer that fires late on a busy machine catches up on its schedule, so
  // one gap may be short, never their sum.
  const std::size_t gaps = atRelease - 2;
  // Clicks 1 to atRelease - 1 are repeats, so there are atRelease - 2 gaps. With five clicks that
  // is three gaps, which together must span at least 2.7 intervals.
  EXPECT_GE(clickedAt[atRelease - 1] - clickedAt[1], kEarliest * ImageButton::RepeatIntervalMs() * gaps);
  const int rate = QGuiApplication::styleHints()->keyboardAutoRepeatRate();  // repeats per second
  if (rate > 0) {
    // The interval comes from the keyboard rate by integer division: 30 repeats a second gives 33
    // ms. A rate of 0 skips this check.
    EXPECT_EQ(ImageButton::RepeatIntervalMs(), 1000 / rate);
  }
}

TEST_F(ImageButtonTest, ToggleFlipsOnEachClickAndCheckOnlyOnRequest) {
  ImageButton* toggle = MakeButton(IBS_TEXT | IBS_TOGGLE);
  QSignalSpy toggleClicks(toggle, &QAbstractButton::clicked);
  QTest::mouseClick(toggle, Qt::LeftButton, {}, kMainPart);
  // A toggle button flips IBS_DOWN and its checked state on each click, and still emits clicked
  // each time.
  EXPECT_TRUE(toggle->HasFlag(IBS_DOWN));
  EXPECT_TRUE(toggle->isChecked());
  QTest::mouseClick(toggle, Qt::LeftButton, {}, kMainPart);
  EXPECT_FALSE(toggle->HasFlag(IBS_DOWN));
  EXPECT_EQ(toggleClicks.count(), 2);

  ImageButton* check = MakeButton(IBS_IMAGE | IBS_CHECK);
  QTest::mouseClick(check, Qt::LeftButton, {}, kMainPart);
  // A check button's click leaves IBS_DOWN alone; only setChecked or SetFlags change it, and the
  // two stay in step in both directions.
  EXPECT_FALSE(check->HasFlag(IBS_DOWN));
  check->setChecked(true);
  EXPECT_TRUE(check->HasFlag(IBS_DOWN));
  QTest::mouseClick(check, Qt::LeftButton, {}, kMainPart);
  EXPECT_TRUE(check->HasFlag(IBS_DOWN));
  check->SetFlags(IBS_DOWN, false);
  EXPECT_FALSE(check->isChecked());
}

TEST_F(ImageButtonTest, ADisabledButtonIgnoresTheMouse) {
  // Runs the checks with no extra flag, then with IBS_ALWAYSENABLED, then with IBS_REPEAT, so
  // neither flag lets a disabled button react.
  for (ButtonFlags extra : {ButtonFlags{0}, IBS_ALWAYSENABLED, IBS_REPEAT}) {
    ImageButton* button = MakeButton(IBS_TEXT | extra);
    button->SetDropDownMenu(MakeMenu());
    button->setEnabled(false);
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    QTest::mouseMove(button, kMainPart);
    QTest::mouseClick(button, Qt::LeftButton, {}, kMainPart);
    QTest::mousePress(button, Qt::LeftButton, {}, kDropDownPart);
    // Even a press on the drop-down part of a button that has a menu opens no popup.
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << extra;
    QTest::mouseRelease(button, Qt::LeftButton, {}, kDropDownPart);
    EXPECT_EQ(clicks.count(), 0) << extra;
    EXPECT_EQ(button->Hover(), ButtonPartNone) << extra;
    EXPECT_EQ(button->Pressed(), ButtonPartNone) << extra;
  }
}

TEST_F(ImageButtonTest, HoverFadesInAndEndsWhenThePointerLeaves) {
  ImageButton* button = MakeButton(IBS_TEXT | IBS_FADE | IBS_DROPDOWN);
  QTest::mouseMove(button, kMainPart);
  EXPECT_EQ(button->Hover(), ButtonPartMain);
  // Just after the pointer enters, the fade is still below full; it reaches 255 over time.
  EXPECT_LT(button->FadeLevel(), 255);
  EXPECT_EVENTUALLY_EQ(button->FadeLevel(), 255);
  QTest::mouseMove(button, kDropDownPart);
  EXPECT_EQ(button->Hover(), ButtonPartDropDown);
  // Moving to a spot on the window away from the button ends the hover, and the fade level is then
  // 255.
  QTest::mouseMove(&window_, QPoint(250, 100));
  EXPECT_EVENTUALLY_EQ(button->Hover(), ButtonPartNone);
  EXPECT_EQ(button->FadeLevel(), 255);
}

// After a click the hot look stays only with the pointer over the button and the focus in it.
TEST_F(ImageButtonTest, AfterAClickTheButtonStaysHotOnlyWithTheFocus) {
  struct Case {
    ButtonFlags flags;
    int hoverAfterClick;
  } cases[] = {
      {IBS_TEXT | IBS_FOCUS, ButtonPartMain},
      {IBS_TEXT, ButtonPartNone},
  };
  for (const Case& c : cases) {
    ImageButton* button = MakeButton(c.flags);
    // Puts the system pointer over the button as well, so the real pointer position agrees with
    // the synthetic moves and click.
    QCursor::setPos(button->mapToGlobal(kMainPart));
    QTest::mouseMove(button, kMainPart);
    QTest::mouseClick(button, Qt::LeftButton, {}, kMainPart);
    // Only IBS_FOCUS lets the click take the focus.
    EXPECT_EQ(button->hasFocus(), (c.flags & IBS_FOCUS) != 0);
    EXPECT_EVENTUALLY_EQ(button->Hover(), c.hoverAfterClick) << c.flags;
    EXPECT_EQ(button->Pressed(), ButtonPartNone);
    // Deleting each button leaves the next case's button, at the same place, alone under the
    // pointer.
    delete button;
  }
}

TEST_F(ImageButtonTest, CaptionIsMeasuredWithoutItsMnemonicMarks) {
  ImageButton* button = MakeButton(IBS_TEXT);
  const QFontMetrics metrics(button->font());
  struct Case {
    const char* caption;
    const char* measured;
  } cases[] = {
      {"&Save    ", "Save    "},
      {"Fish && Chips", "Fish & Chips"},
      {"&&&&", "&&"},
      {"Tail&", "Tail"},
      {"", ""},
  };
  for (const Case& c : cases) {
    button->setText(QString::fromUtf8(c.caption));
    // The expected size is the width of the caption with its marks already removed, and the font's
    // full height even for the empty caption. Each && stands for one &, and an & before a letter
    // or at the end is dropped, so &&&& measures as &&.
    EXPECT_EQ(button->GetTextSize(), QSize(metrics.horizontalAdvance(QString::fromUtf8(c.measured)), metrics.height()))
        << c.caption;
  }
}

TEST_F(ImageButtonTest, TheDefaultFrameShowsOnlyWhileEnabled) {
  ImageButton* button = MakeButton(IBS_TEXT | IBS_DEFFRAME);
  const QRgb black = qRgb(0, 0, 0);
  // Grabs a fresh rendering on each call, so each check sees the state set just before it.
  auto corner = [&] { return button->grab().toImage().pixel(0, 0); };
  EXPECT_NE(corner(), black);  // not the default button
  button->setDefault(true);
  // As the default button with IBS_DEFFRAME, the outer pixels turn black, both at the top-left
  // corner and at the middle of the right edge.
  EXPECT_EQ(corner(), black);
  EXPECT_EQ(button->grab().toImage().pixel(button->width() - 1, button->height() / 2), black);
  button->setEnabled(false);
  // Disabling hides the frame, and so does clearing IBS_DEFFRAME on an enabled button.
  EXPECT_NE(corner(), black);
  button->setEnabled(true);
  button->SetFlags(IBS_DEFFRAME, false);
  EXPECT_NE(corner(), black);
}

TEST_F(ImageButtonTest, ADisabledButtonIsEmbossedOnTheFace) {
  ImageButton* button = MakeButton(IBS_TEXT);
  button->setText(QStringLiteral("XXXXXX"));
  button->setEnabled(false);
  const QImage shot = button->grab().toImage();
  // The three colours come from the system colours, so the check holds under whatever theme is in
  // use.
  const QRgb face = SystemColour(ColourButtonFace).rgb();
  const QRgb shadow = SystemColour(ColourButtonShadow).rgb();
  const QRgb highlight = SystemColour(ColourButtonHighlight).rgb();
  int faceCount = 0, inked = 0;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) {
      const QRgb pixel = shot.pixel(x, y);
      faceCount += pixel == face;
      inked += pixel == shadow || pixel == highlight;
      // Every pixel must be exactly one of these three colours, so disabled text is drawn only in
      // shadow and highlight, with no other colour or blend.
      EXPECT_TRUE(pixel == face || pixel == shadow || pixel == highlight) << x << "," << y;
    }
  }
  EXPECT_GT(inked, 0);
  // There must be some ink, but the face must still cover more pixels than the ink.
  EXPECT_GT(faceCount, inked);
}

TEST(ShownTooltipText, IsThePartAfterTheLastLineBreak) {
  struct Case {
    QString stored, shown;
  } cases[] = {
      {"Save settings", "Save settings"},
      {"Keep the settings in a file\nSave settings", "Save settings"},
      {"a\nb\nc", "c"},
      {"ends with a break\n", ""},
      {QString(100, 'x'), QString(79, 'x')},
  };
  // Shown text is the part after the last line break, cut to 79 characters; a break at the very
  // end leaves nothing to show.
  for (const Case& c : cases) EXPECT_EQ(ShownTooltipText(c.stored), c.shown) << c.stored.toStdString();
  // Stored text is capped too: 2000 characters come back as 1026.
  EXPECT_EQ(StoredTooltipText(QString(2000, 'y')).size(), 1026);
}

TEST_F(ImageButtonTest, TheTooltipShowsItsLastLineAndGoesWithItsText) {
  ImageButton* button = MakeButton(IBS_TEXT);
  // Sends the help event that a hovering pointer would cause at kMainPart, so no real hover delay
  // is needed.
  auto askForTooltip = [&] {
    QHelpEvent request(QEvent::ToolTip, kMainPart, button->mapToGlobal(kMainPart));
    QApplication::sendEvent(button, &request);
  };
  button->SetTooltip(QStringLiteral("Writes the settings to a file\nSave settings"));
  // Setting a tooltip turns on IBS_TOOLTIP, and only the last line appears in the tip.
  EXPECT_TRUE(button->HasFlag(IBS_TOOLTIP));
  askForTooltip();
  EXPECT_EVENTUALLY_EQ(QToolTip::text(), QStringLiteral("Save settings"));

  button->SetTooltip(QStringLiteral("Load settings"));
  askForTooltip();
  EXPECT_EVENTUALLY_EQ(QToolTip::text(), QStringLiteral("Load settings"));

  // Clearing removes the flag, and a new request then shows no tip at all.
  button->ClearTooltip();
  EXPECT_FALSE(button->HasFlag(IBS_TOOLTIP));
  askForTooltip();
  EXPECT_EVENTUALLY(!QToolTip::isVisible());
}

}  // namespace
}  // namespace kolvane
