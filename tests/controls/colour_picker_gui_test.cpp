/*
 * Drives the colour picker widgets with simulated keys and mouse clicks. DropDownColourButton
 * opens a ColourPopup below itself, and the popup's palette grid or system colour list either
 * chooses a colour or ends without one. The button's main part, and a right click in the grid,
 * hand over to a ColourChooser. The fixture shows a window with one drop-down button wired to a
 * ScriptedChooser, which records each starting colour and returns a scripted answer instead of
 * opening a dialog. OpenPopup opens a popup without running its loop, so a test can step through
 * it. A popup run modally through ShowColourPopup or a button click needs WhenPopupOpens queued
 * first, so its actions run inside that loop. The last test puts the button in the settings panel
 * and follows the border colour and pipeline reruns.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QDir>
#include <QImage>
#include <QScreen>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include <functional>
#include <optional>
#include <vector>

#include "controls/colour_button.h"
#include "controls/colour_palette_grid.h"
#include "controls/colour_popup.h"
#include "controls/dib_qimage.h"
#include "controls/drop_down_colour_button.h"
#include "controls/system_colour_list.h"
#include "platform/ui/dialog_builder.h"
#include "platform/ui/system_colours.h"
#include "res/resource_ids.h"
#include "settings/ui/settings_panel.h"

namespace kolvane {
namespace {

constexpr ColorRef kOffPalette = MakeColorRef(18, 52, 86);  // in no palette cell
constexpr int kDarkRedCell = 9;                             // (128, 0, 0)
// Row of the system colour list whose value the tests compare with
// SystemColourRef(ColourButtonFace).
constexpr int kButtonFaceLine = 15;

// Looks up the palette colour of a cell number; the tests pass cells from 0 to 47.
ColorRef PaletteColour(int cell) { return PaletteColours()[static_cast<std::size_t>(cell)]; }

// A chooser that records what it was asked and gives a scripted answer.
struct ScriptedChooser {
  // An empty answer stands for a cancelled dialog; the chooser then returns std::nullopt.
  std::optional<ColorRef> answer;
  std::vector<ColorRef> starts;

  // The lambda captures this, so it sees later assignments to the same ScriptedChooser, such as
  // chooser_ = {answer, {}} in a case loop, and it records every start it is given.
  ColourChooser Get() {
    return [this](QWidget*, ColorRef start) {
      starts.push_back(start);
      return answer;
    };
  }
};

// Runs `act` on the popup once it is open (from inside its loop), then closes it if `act` left it
// open, so that a failing case cannot hang.
void WhenPopupOpens(std::function<void(ColourPopup&)> act) {
  // A zero-delay timer fires once the event loop runs again, which is inside the popup's own loop
  // started right after. A failed ASSERT_NE returns only from this lambda, skipping act and close.
  QTimer::singleShot(0, [act] {
    auto* popup = qobject_cast<ColourPopup*>(QApplication::activePopupWidget());
    ASSERT_NE(popup, nullptr);
    act(*popup);
    // Closes the popup whether or not act ended it, so the caller's modal loop returns even when a
    // case fails.
    popup->close();
  });
}

class ColourPickerTest : public ::testing::Test {
 protected:
  // The window is shown and made active before any test because the popups and the outside click
  // work through the window system. The 69 x 20 button size is the one the swatch widths are
  // worked out from.
  ColourPickerTest() {
    window_.setGeometry(100, 100, 300, 160);
    button_ = new DropDownColourButton(&window_);
    button_->setGeometry(20, 20, 69, 20);
    button_->SetColourChooser(chooser_.Get());
    window_.show();
    window_.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window_));
  }

  // A popup of this test's window, open and not yet ended; its loop is not run.
  std::unique_ptr<ColourPopup> OpenPopup(ColorRef start) {
    // Place comes before Open, so the popup opens at its final position below the button's spot.
    auto popup = std::make_unique<ColourPopup>(&window_, start, chooser_.Get());
    popup->Place(window_.mapToGlobal(QPoint(20, 40)));
    popup->Open();
    return popup;
  }

  ColourPopupResult RunPopup(ColorRef start, std::function<void(ColourPopup&)> act) {
    // The actions must be queued before ShowColourPopup, which returns only once the popup has
    // ended.
    WhenPopupOpens(std::move(act));
    return ShowColourPopup({&window_, window_.mapToGlobal(QPoint(20, 40)), start, chooser_.Get()});
  }

  // Five pixels in from the right edge and halfway down, inside the drop-down part.
  QPoint DropDownPart() const { return QPoint(button_->width() - 5, button_->height() / 2); }

  static QPoint CellCentre(const ColourPaletteGrid& grid, int cell) { return grid.CellRect(cell).center(); }

  QWidget window_;
  DropDownColourButton* button_;
  ScriptedChooser chooser_;
};

TEST_F(ColourPickerTest, ThePaletteStartsOnTheFirstCellOfTheStartingColour) {
  // A palette colour selects its first cell, and a colour in no cell selects kNoCell.
  EXPECT_EQ(OpenPopup(PaletteColour(kDarkRedCell))->Palette().SelectedCell(), kDarkRedCell);
  EXPECT_EQ(OpenPopup(kOffPalette)->Palette().SelectedCell(), kNoCell);
  // White is in the palette once, in cell 40.
  EXPECT_EQ(OpenPopup(MakeColorRef(255, 255, 255))->Palette().SelectedCell(), 40);
}

// The grid has 8 columns: Left and Right step by one across row ends (7 to 8, 8 to 7), Up and Down
// by eight (20 to 12 or 28). At the edges the step clamps: 3 up gives 0, 44 down gives 47, and 47
// right or 0 left stays put. From no cell, Down gives 7 and the other arrows give 0.
TEST_F(ColourPickerTest, ArrowKeysMoveTheSelectedCellOnlyWithinTheCells) {
  struct Case {
    int from;
    Qt::Key key;
    int to;
  } cases[] = {
      {kNoCell, Qt::Key_Right, 0}, {kNoCell, Qt::Key_Down, 7}, {kNoCell, Qt::Key_Left, 0},
      {kNoCell, Qt::Key_Up, 0},    {8, Qt::Key_Left, 7},       {7, Qt::Key_Right, 8},
      {20, Qt::Key_Up, 12},        {20, Qt::Key_Down, 28},     {3, Qt::Key_Up, 0},
      {44, Qt::Key_Down, 47},      {47, Qt::Key_Right, 47},    {0, Qt::Key_Left, 0},
  };
  for (const Case& c : cases) {
    auto popup = OpenPopup(kOffPalette);
    popup->Palette().SelectCell(c.from);
    QTest::keyClick(&popup->Palette(), c.key);
    EXPECT_EQ(popup->Palette().SelectedCell(), c.to) << "from " << c.from << " key " << c.key;
    EXPECT_FALSE(popup->Ended());
    EXPECT_EQ(popup->Result().colour, kOffPalette) << "the arrows move the selection only";
  }
}

TEST_F(ColourPickerTest, EnterChoosesTheSelectedCellOrWithoutOneTheStartingColour) {
  struct Case {
    const char* name;
    ColorRef start;
    std::vector<Qt::Key> keys;
    ColorRef chosen;
  } cases[] = {
      {"no cell", kOffPalette, {}, kOffPalette},
      {"cell of the starting colour", PaletteColour(kDarkRedCell), {}, PaletteColour(kDarkRedCell)},
      {"moved to a cell", kOffPalette, {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down}, PaletteColour(9)},
  };
  for (const Case& c : cases) {
    auto popup = OpenPopup(c.start);
    for (Qt::Key key : c.keys) QTest::keyClick(&popup->Palette(), key);
    QTest::keyClick(&popup->Palette(), Qt::Key_Return);
    EXPECT_TRUE(popup->Ended()) << c.name;
    EXPECT_FALSE(popup->isVisible()) << c.name;
    EXPECT_TRUE(popup->Result().chosen) << c.name;
    EXPECT_EQ(popup->Result().colour, c.chosen) << c.name;
  }
}

TEST_F(ColourPickerTest, EscapeCancelsOnBothPages) {
  for (int page : {ColourPopup::PalettePage, ColourPopup::SystemPage}) {
    auto popup = OpenPopup(kOffPalette);
    popup->ShowPage(page);
    // Pressing on cell 5 and releasing outside the grid takes the cell but keeps the popup open.
    // Escape must then drop that cell and give back the starting colour.
    QTest::mousePress(&popup->Palette(), Qt::LeftButton, {}, CellCentre(popup->Palette(), 5));
    QTest::mouseRelease(&popup->Palette(), Qt::LeftButton, {}, QPoint(-30, -30));
    ASSERT_FALSE(popup->Ended());
    // Escape goes to whichever widget the page shows.
    QWidget* shown = page == ColourPopup::PalettePage ? static_cast<QWidget*>(&popup->Palette()) : &popup->SystemList();
    QTest::keyClick(shown, Qt::Key_Escape);
    EXPECT_TRUE(popup->Ended()) << "page " << page;
    EXPECT_FALSE(popup->Result().chosen) << "page " << page;
    EXPECT_EQ(popup->Result().colour, kOffPalette) << "a cell taken on the way is not kept";
  }
}

TEST_F(ColourPickerTest, TabSwitchesPagesAndFocusesTheShownOne) {
  auto popup = OpenPopup(kOffPalette);
  EXPECT_TRUE(popup->Palette().isVisible());
  EXPECT_FALSE(popup->SystemList().isVisible());
  // Tab toggles between the two pages and moves focus to the page now shown. setCurrentIndex
  // switches the page the way a tab click does, and ending the popup is not part of it.
  QTest::keyClick(&popup->Palette(), Qt::Key_Tab);
  EXPECT_EQ(popup->Tabs().currentIndex(), ColourPopup::SystemPage);
  EXPECT_TRUE(popup->SystemList().isVisible());
  EXPECT_TRUE(popup->SystemList().hasFocus());
  QTest::keyClick(&popup->SystemList(), Qt::Key_Tab);
  EXPECT_EQ(popup->Tabs().currentIndex(), ColourPopup::PalettePage);
  EXPECT_TRUE(popup->Palette().hasFocus());
  popup->Tabs().setCurrentIndex(ColourPopup::SystemPage);  // a click on the tab
  EXPECT_TRUE(popup->SystemList().isVisible());
  EXPECT_FALSE(popup->Ended());
}

// The tabs are flat buttons: the current one is pressed in (shadow at its top-left corner), the
// other is plain text on the face, with no raised edge.
TEST_F(ColourPickerTest, TabsAreFlatButtons) {
  auto popup = OpenPopup(kOffPalette);
  QTabBar& tabs = popup->Tabs();
  for (int current : {ColourPopup::PalettePage, ColourPopup::SystemPage}) {
    tabs.setCurrentIndex(current);
    // grab gives an image at device resolution, so every widget point is scaled by
    // devicePixelRatio before it is read.
    const QImage drawn = tabs.grab().toImage();
    const qreal scale = drawn.devicePixelRatio();
    const QRect pressed = tabs.tabRect(current);
    const QRect flat = tabs.tabRect(1 - current);
    const QRgb shadow = tabs.palette().color(QPalette::Dark).rgb();
    // The face is sampled one row below the flat tab's top at its centre; the flat tab's corners
    // and side midpoints must all match it.
    const QRgb face = drawn.pixel(QPoint(flat.center().x(), flat.top() + 1) * scale);
    EXPECT_EQ(drawn.pixel(pressed.topLeft() * scale), shadow) << current;
    EXPECT_EQ(drawn.pixel(QPoint(pressed.left(), pressed.center().y()) * scale), shadow) << current;
    for (const QPoint& edge : {flat.topLeft(), QPoint(flat.left(), flat.center().y()), flat.bottomRight(),
                               QPoint(flat.right(), flat.center().y())}) {
      EXPECT_EQ(drawn.pixel(edge * scale), face) << current << " at " << edge.x() << "," << edge.y();
    }
  }
}

TEST_F(ColourPickerTest, DraggingTakesTheCellUnderThePointerAndAReleaseOutsideKeepsThePopupOpen) {
  auto popup = OpenPopup(kOffPalette);
  ColourPaletteGrid& grid = popup->Palette();
  // During a drag the selection and the result follow the pointer, from cell 0 to cell 10.
  QTest::mousePress(&grid, Qt::LeftButton, {}, CellCentre(grid, 0));
  QTest::mouseMove(&grid, CellCentre(grid, 10));
  EXPECT_EQ(grid.SelectedCell(), 10);
  EXPECT_EQ(popup->Result().colour, PaletteColour(10));
  // Left of the grid is outside, also within a cell's width of it.
  QTest::mouseMove(&grid, QPoint(-3, CellCentre(grid, 8).y()));
  EXPECT_EQ(grid.SelectedCell(), kNoCell);
  // A release outside every cell ends the drag, leaves the popup open and leaves no cell selected.
  // Return then chooses with no cell, which gives the starting colour.
  QTest::mouseRelease(&grid, Qt::LeftButton, {}, QPoint(-3, CellCentre(grid, 8).y()));
  EXPECT_FALSE(popup->Ended());
  EXPECT_FALSE(grid.Dragging());
  QTest::keyClick(&grid, Qt::Key_Return);
  EXPECT_TRUE(popup->Result().chosen);
  EXPECT_EQ(popup->Result().colour, kOffPalette) << "leaving every cell gives the starting colour back";
}

TEST_F(ColourPickerTest, AReleaseOnACellAtTheEndOfADragChoosesIt) {
  auto popup = OpenPopup(kOffPalette);
  ColourPaletteGrid& grid = popup->Palette();
  QTest::mousePress(&grid, Qt::LeftButton, {}, CellCentre(grid, 3));
  QTest::mouseMove(&grid, CellCentre(grid, 30));
  // Releasing over a cell at the end of a drag both chooses it and ends the popup.
  QTest::mouseRelease(&grid, Qt::LeftButton, {}, CellCentre(grid, 30));
  EXPECT_TRUE(popup->Result().chosen);
  EXPECT_EQ(popup->Result().colour, PaletteColour(30));
}

TEST_F(ColourPickerTest, ARightClickHandsOverToTheColourDialogStartingFromTheCellUnderThePointer) {
  struct Case {
    const char* name;
    std::optional<QPoint> cell;  // none: outside every cell
    std::optional<ColorRef> answer;
    ColorRef expectedStart;
  } cases[] = {
      {"accepted over a cell", QPoint(2, 1), MakeColorRef(1, 2, 3), PaletteColour(10)},
      {"cancelled over a cell", QPoint(2, 1), std::nullopt, PaletteColour(10)},
      {"outside every cell", std::nullopt, MakeColorRef(4, 5, 6), kOffPalette},
  };
  for (const Case& c : cases) {
    // Assigns the fields of the same object the button's chooser already points at, with the
    // recorded starts emptied.
    chooser_ = {c.answer, {}};
    auto popup = OpenPopup(kOffPalette);
    ColourPaletteGrid& grid = popup->Palette();
    // A cell given as (column, row) maps to column + 8 * row, so (2, 1) is cell 10; QPoint(-4, 5)
    // lies left of the grid, outside every cell.
    const QPoint where = c.cell ? CellCentre(grid, c.cell->x() + kPaletteColumns * c.cell->y()) : QPoint(-4, 5);
    QTest::mouseClick(&grid, Qt::RightButton, {}, where);
    // The chooser starts from the cell under the pointer, or from the popup's starting colour
    // outside every cell. The popup ends in every case but counts as chosen only when the chooser
    // answers.
    EXPECT_EQ(chooser_.starts, std::vector<ColorRef>{c.expectedStart}) << c.name;
    EXPECT_TRUE(popup->Ended()) << c.name;
    EXPECT_EQ(popup->Result().chosen, c.answer.has_value()) << c.name;
    EXPECT_EQ(popup->Result().colour, c.answer.value_or(kOffPalette)) << c.name;
  }
}

TEST_F(ColourPickerTest, ASystemColourIsStoredAsItsPresentValue) {
  const QPalette original = QApplication::palette();
  const ColorRef face = SystemColourRef(ColourButtonFace);
  const ColourPopupResult result = RunPopup(kOffPalette, [](ColourPopup& popup) {
    QTest::keyClick(&popup.Palette(), Qt::Key_Tab);
    SystemColourList& list = popup.SystemList();
    list.scrollToItem(list.item(kButtonFaceLine));
    // The list is scrolled first so that the line's rectangle lies within the viewport and the
    // click lands on it.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(kButtonFaceLine)).center());
  });
  EXPECT_TRUE(result.chosen);
  EXPECT_EQ(result.colour, face);
  // The top byte must be zero: the colour is kept as a plain RGB value.
  EXPECT_EQ(result.colour & 0xFF000000u, 0u) << "a value, not a reference to the system colour";

  // Through the button, with the keyboard; a later change of the desktop's colours changes nothing.
  WhenPopupOpens([](ColourPopup& popup) {
    QTest::keyClick(&popup.Palette(), Qt::Key_Tab);
    // The keyboard route: the current row is set and Return chooses it.
    popup.SystemList().setCurrentRow(kButtonFaceLine);
    QTest::keyClick(&popup.SystemList(), Qt::Key_Return);
  });
  QTest::mouseClick(button_, Qt::LeftButton, {}, DropDownPart());
  EXPECT_EQ(button_->Colour(), face);
  QPalette changed = original;
  changed.setColor(QPalette::Button, QColor(10, 200, 30));
  // Changing the palette changes what SystemColourRef reports, while the button keeps the value it
  // stored. The palette is put back at the end.
  QApplication::setPalette(changed);
  EXPECT_NE(SystemColourRef(ColourButtonFace), face);
  EXPECT_EQ(button_->Colour(), face);
  QApplication::setPalette(original);
}

TEST_F(ColourPickerTest, AClickOutsideClosesThePopupWithoutChange) {
  button_->SetColour(kOffPalette);
  QSignalSpy clicks(button_, &QPushButton::clicked);
  WhenPopupOpens([this](ColourPopup& popup) {
    // A press on cell 12 released outside the grid takes the cell without ending the popup; the
    // outside click after it must still leave the button's colour unchanged.
    QTest::mousePress(&popup.Palette(), Qt::LeftButton, {}, CellCentre(popup.Palette(), 12));
    QTest::mouseRelease(&popup.Palette(), Qt::LeftButton, {}, QPoint(-50, -50));
    // Through the window system, on the owner window beside the popup.
    const QPoint outside(250, 140);
    ASSERT_FALSE(popup.geometry().contains(window_.mapToGlobal(outside)));
    QTest::mouseClick(window_.windowHandle(), Qt::LeftButton, {}, outside);
    EXPECT_TRUE(popup.Ended());
    EXPECT_FALSE(popup.isVisible());
  });
  QTest::mouseClick(button_, Qt::LeftButton, {}, DropDownPart());
  EXPECT_EQ(button_->Colour(), kOffPalette);
  // Ending without a choice must emit no clicked signal, leave no part of the button pressed and
  // leave no popup active.
  EXPECT_EQ(clicks.count(), 0);
  EXPECT_EQ(button_->Pressed(), ButtonPartNone);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(ColourPickerTest, ThePopupOpensUnderTheButtonAndIsMovedUpAtTheBottomOfTheScreen) {
  const QRect screen = window_.screen()->geometry();
  const int screenBottom = screen.y() + screen.height();
  auto probe = OpenPopup(kOffPalette);
  // The popup's height is measured once from a probe popup and used for the expected positions
  // below.
  const int height = probe->height();
  probe->close();
  struct Case {
    const char* name;
    int y;
    int expectedY;
  } cases[] = {
      {"room below", screen.y() + 10, screen.y() + 10},
      {"bottom exactly at the screen's", screenBottom - height, screenBottom - height},
      {"would pass the bottom", screenBottom - 10, screenBottom - height},
      {"below the screen", screenBottom + 40, screenBottom - height},
  };
  for (const Case& c : cases) {
    // Place alone fixes the position; the popup is never opened. A popup whose bottom would pass
    // the screen's bottom is moved up to screenBottom - height, so y = screenBottom - 10 gives
    // screenBottom - height; x stays 30.
    ColourPopup popup(&window_, kOffPalette);
    popup.Place(QPoint(30, c.y));
    EXPECT_EQ(popup.pos(), QPoint(30, c.expectedY)) << c.name;
  }

  // From the button: one pixel left of it, just below it.
  const QPoint below = button_->mapToGlobal(QPoint(0, button_->height()));
  WhenPopupOpens([below](ColourPopup& popup) { EXPECT_EQ(popup.pos(), QPoint(below.x() - 1, below.y())); });
  QTest::mouseClick(button_, Qt::LeftButton, {}, DropDownPart());
}

TEST_F(ColourPickerTest, AChoiceInThePopupIsKeptAndReportedAsAClick) {
  QSignalSpy clicks(button_, &QPushButton::clicked);
  std::vector<std::string> order;
  // colourChosen must come before clicked, and by then the button must already show the reported
  // colour.
  QObject::connect(button_, &ColourButton::colourChosen, [&](ColorRef c) {
    order.push_back("chosen");
    EXPECT_EQ(button_->Colour(), c) << "the button shows the colour when it reports it";
  });
  QObject::connect(button_, &QPushButton::clicked, [&] { order.push_back("clicked"); });
  WhenPopupOpens([](ColourPopup& popup) {
    QTest::mouseClick(&popup.Palette(), Qt::LeftButton, {}, CellCentre(popup.Palette(), 27));
  });
  QTest::mouseClick(button_, Qt::LeftButton, {}, DropDownPart());
  EXPECT_EQ(button_->Colour(), PaletteColour(27));
  EXPECT_EQ(order, (std::vector<std::string>{"chosen", "clicked"}));
  EXPECT_EQ(button_->Pressed(), ButtonPartNone);
  // Choosing in the popup opened from the drop-down part never calls the chooser.
  EXPECT_TRUE(chooser_.starts.empty()) << "the drop-down part does not open the dialog";
}

TEST_F(ColourPickerTest, TheMainPartAsksTheChooserAndReportsOnlyAChoice) {
  struct Case {
    const char* name;
    std::optional<ColorRef> answer;
    bool byKeyboard;
  } cases[] = {
      {"accepted", MakeColorRef(200, 100, 50), false},
      {"cancelled", std::nullopt, false},
      {"space bar", MakeColorRef(1, 99, 7), true},
  };
  for (const Case& c : cases) {
    // The same button is reused by every case, so its colour and the chooser's answer are reset
    // first; the spies are created per case.
    button_->SetColour(kOffPalette);
    chooser_ = {c.answer, {}};
    QSignalSpy clicks(button_, &QPushButton::clicked);
    QSignalSpy chosen(button_, &ColourButton::colourChosen);
    if (c.byKeyboard) {
      button_->setFocus();
      QTest::keyClick(button_, Qt::Key_Space);
    } else {
      QTest::mouseClick(button_, Qt::LeftButton, {}, QPoint(5, 5));
    }
    // A click at (5, 5) or the space bar asks the chooser once, starting from the shown colour.
    // Only an answer changes the colour and emits clicked and colourChosen, once each.
    EXPECT_EQ(chooser_.starts, std::vector<ColorRef>{kOffPalette}) << c.name;
    EXPECT_EQ(button_->Colour(), c.answer.value_or(kOffPalette)) << c.name;
    EXPECT_EQ(clicks.count(), c.answer ? 1 : 0) << c.name;
    EXPECT_EQ(chosen.count(), c.answer ? 1 : 0) << c.name;
  }
}

TEST_F(ColourPickerTest, TheDesktopDialogOpensFromTheColourWithWhiteCustomColours) {
  // This plain ColourButton has no scripted chooser, so its click opens a modal QColorDialog,
  // which the queued timer inspects and accepts from inside the dialog's loop.
  ColourButton plain(&window_);
  plain.setGeometry(120, 20, 60, 20);
  plain.show();
  plain.SetColour(MakeColorRef(10, 20, 30));
  // Custom colour 0 is set to something other than white beforehand, so the check inside the
  // dialog shows that all custom colours are white once it has opened.
  QColorDialog::setCustomColor(0, QColor(1, 2, 3));
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->currentColor(), QColor(10, 20, 30));
    for (int i = 0; i < QColorDialog::customCount(); ++i) EXPECT_EQ(QColorDialog::customColor(i), QColor(Qt::white));
    dialog->setCurrentColor(QColor(40, 50, 60));
    dialog->accept();
  });
  QTest::mouseClick(&plain, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(plain.Colour(), MakeColorRef(40, 50, 60));
}

TEST_F(ColourPickerTest, TheSwatchIsTheColourInADarkFrameNarrowerBesideTheDropDownPart) {
  ColourButton plain(&window_);
  plain.setGeometry(0, 0, 69, 20);
  struct Case {
    ColourButton* button;
    int width;
  } cases[] = {{&plain, 69 - 13}, {button_, 69 - 25}};
  for (const Case& c : cases) {
    c.button->SetColour(MakeColorRef(255, 0, 0));
    const DibImage* swatch = c.button->Picture();
    ASSERT_NE(swatch, nullptr);
    EXPECT_EQ(GetBitmapSize(*swatch), (DibSize{c.width, 12}));
    const QImage shown = WrapDib(*swatch);
    // The corners must be the dark frame colour (64, 64, 64), and the centre the chosen red.
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(64, 64, 64));
    EXPECT_EQ(shown.pixelColor(c.width - 1, 11), QColor(64, 64, 64));
    EXPECT_EQ(shown.pixelColor(c.width / 2, 6), QColor(255, 0, 0));
  }
}

// The face colour is the key of a plain picture: a swatch of it shows the face, gradient included,
// where another colour covers it.
TEST_F(ColourPickerTest, ASwatchOfTheFaceColourShowsTheFaceBeneath) {
  const QColor face = SystemColour(ColourButtonFace);
  constexpr int kInSwatch = 20, kBesideSwatch = 3, kGradientRow = 5;
  button_->SetColour(ToColorRef(face));
  button_->clearFocus();  // the focus frame would cross the probed column
  QImage shown = button_->grab().toImage();
  // The swatch pixel must match the face beside it on the same gradient row, and must differ from
  // the flat face colour.
  EXPECT_EQ(shown.pixel(kInSwatch, kGradientRow), shown.pixel(kBesideSwatch, kGradientRow));
  EXPECT_NE(shown.pixel(kInSwatch, kGradientRow), face.rgb()) << "the gradient, not a flat face";

  button_->SetColour(MakeColorRef(0, 0, 255));
  shown = button_->grab().toImage();
  EXPECT_EQ(shown.pixel(kInSwatch, kGradientRow), qRgb(0, 0, 255));
}

// Both pages as they are drawn; written out as pictures when KOLVANE_SCREENSHOT_DIR is set.
TEST_F(ColourPickerTest, ThePagesDrawTheCellsAndTheLines) {
  auto popup = OpenPopup(PaletteColour(kDarkRedCell));
  const QString shots = qEnvironmentVariable("KOLVANE_SCREENSHOT_DIR");
  const QImage palette = popup->grab().toImage();
  ColourPaletteGrid& grid = popup->Palette();
  // Maps the grid's origin into the popup's coordinates, because the grabbed image is of the whole
  // popup.
  const QPoint origin = grid.mapTo(popup.get(), QPoint(0, 0));
  for (int cell : {0, 13, 47}) {
    const QRect square = grid.CellRect(cell).translated(origin);
    EXPECT_EQ(palette.pixelColor(square.center()), FromColorRef(PaletteColour(cell))) << cell;
    // Each cell's centre must show its palette colour, and the pixel three in from its top-left
    // corner must be black.
    EXPECT_EQ(palette.pixelColor(square.topLeft() + QPoint(3, 3)), QColor(Qt::black)) << cell;
  }
  const QRect selected = grid.CellRect(kDarkRedCell).translated(origin);
  // The selected cell is drawn sunken: shadow at its top-left pixel and highlight at its
  // bottom-right.
  EXPECT_EQ(palette.pixel(selected.topLeft()), SystemColour(ColourButtonShadow).rgb());
  EXPECT_EQ(palette.pixel(selected.bottomRight()), SystemColour(ColourButtonHighlight).rgb());

  popup->ShowPage(ColourPopup::SystemPage);
  popup->SystemList().setCurrentRow(2);
  const QImage system = popup->grab().toImage();
  SystemColourList& list = popup->SystemList();
  const QRect line = list.visualItemRect(list.item(0)).translated(list.viewport()->mapTo(popup.get(), QPoint(0, 0)));
  // The swatch centre is taken one line height in from the line's left edge.
  const QPoint swatchCentre(line.left() + line.height(), line.center().y());
  EXPECT_EQ(system.pixel(swatchCentre), SystemColour(ColourScrollBar).rgb());

  if (!shots.isEmpty()) {
    palette.save(QDir(shots).filePath("colour-popup-palette.png"));
    system.save(QDir(shots).filePath("colour-popup-system.png"));
  }
}

// The main window's panel with the colour button in place of control 1018.
class PanelHostRecorder : public PanelHost {
 public:
  // Records the stage each rerun starts from, so a test can count the reruns a change causes.
  void RunPipeline(PipelineStage from) override { runs.push_back(from); }
  bool HasCurrentImage() const override { return true; }
  // Returns false and leaves colour untouched when no answer is scripted; otherwise writes the
  // answer.
  bool ChooseColour(ColorRef& colour) override {
    if (!answer) return false;
    colour = *answer;
    return true;
  }

  std::vector<PipelineStage> runs;
  std::optional<ColorRef> answer;
};

TEST(ColourPickerInPanelTest, AChosenColourBecomesTheBorderColourAndRerunsTheBorderStage) {
  QWidget window;
  const BuiltDialog built =
      BuildDialog(LoadDialogTemplate("main-129.dlg"), &window, [](const ControlTemplate& c, QWidget* parent) -> QWidget* {
        if (c.id == ids::kColourButton) return MakeColourButton(c, parent);
        return new QPushButton(QString::fromUtf8(c.text.c_str()), parent);
      });
  PanelHostRecorder host;
  SettingsPanel panel(built, host);
  panel.Initialise();
  // After this call the test expects a change of colour to rerun the pipeline.
  panel.ClearSuppressUpdates();
  window.show();
  auto* button = built.Get<DropDownColourButton>(ids::kColourButton);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->Colour(), panel.Read().Border.Color);
  // Ticking the border checkbox enables the colour button, as the next line asserts.
  QTest::mouseClick(built.Get<QCheckBox>(ids::kBorderCheck), Qt::LeftButton);
  ASSERT_TRUE(button->isEnabled());

  // Runs are cleared so that only the rerun caused by the choice is counted.
  host.runs.clear();
  WhenPopupOpens([](ColourPopup& popup) {
    QTest::mouseClick(&popup.Palette(), Qt::LeftButton, {}, popup.Palette().CellRect(30).center());
  });
  // Four pixels from the right edge opens the popup, where cell 30 is clicked.
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() - 4, button->height() / 2));
  EXPECT_EQ(panel.Read().Border.Color, PaletteColour(30));
  EXPECT_EQ(host.runs, std::vector<PipelineStage>{FromBorder});

  host.runs.clear();
  host.answer = MakeColorRef(9, 8, 7);
  // A click at (4, 4) hits the main part, which here takes its answer from host.ChooseColour.
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, 4));
  EXPECT_EQ(panel.Read().Border.Color, MakeColorRef(9, 8, 7));
  EXPECT_EQ(button->Colour(), MakeColorRef(9, 8, 7));
  EXPECT_EQ(host.runs, std::vector<PipelineStage>{FromBorder});

  host.answer.reset();
  host.runs.clear();
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, 4));
  EXPECT_TRUE(host.runs.empty()) << "a cancelled dialog changes nothing";

  // After Reset the swatch must show the border colour the panel reads back.
  panel.Reset();
  EXPECT_EQ(button->Colour(), panel.Read().Border.Color) << "the swatch follows a reset";
}

}  // namespace
}  // namespace kolvane
