/*
 * Checks that the button set-up functions give each image button of the built dialogs its expected
 * style flags, tooltip, caption, default state, view latching and drop-down menu. The fixture
 * builds the main window's template with MakeImageButton, fills a three-item menu and runs
 * SetUpMainWindowButtons. Each test then finds buttons by resource id through ImageButtonOf. The
 * dialog test builds three other templates in turn, each in a fresh window, and applies that
 * dialog's own set-up function before probing.
 */
#include <gtest/gtest.h>

#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include "controls/button_factory.h"
#include "controls/image_button.h"
#include "res/resource_ids.h"

namespace kolvane {
namespace {

class MainWindowButtonsTest : public ::testing::Test {
 protected:
  // All members are constructed before this body runs, and they are destroyed in reverse order, so
  // built_ goes before menu_ and window_. The menu gets its three actions before
  // SetUpMainWindowButtons, because the convert button is given this menu and the menu test
  // triggers these actions in the order they were added.
  MainWindowButtonsTest() {
    built_ = BuildDialog(LoadDialogTemplate("main-129.dlg"), &window_, MakeImageButton);
    for (const char* text : {"Convert Selection", "Convert All", "Convert All Recursively"}) {
      menu_.addAction(QString::fromUtf8(text));
    }
    SetUpMainWindowButtons(built_, &menu_);
  }

  // A missing id is reported as a failure tagged with the id; the button is returned by reference
  // so each case can chain Flags(), TooltipText() or text().
  ImageButton& Button(int id) {
    ImageButton* button = ImageButtonOf(built_, id);
    EXPECT_NE(button, nullptr) << id;
    return *button;
  }

  QWidget window_;
  QMenu menu_;
  BuiltDialog built_;
};

TEST_F(MainWindowButtonsTest, EachButtonGetsItsFlagsAndTooltip) {
  // Expected flags shared by the toolbar-strip buttons (kStrip) and by the four view buttons
  // (kView); the large-icons view is also expected to start latched with IBS_DOWN.
  constexpr ButtonFlags kStrip = 0xF0011 | IBS_TEXTRIGHT | IBS_HOTSTRIP | IBS_FADE | IBS_IMAGE;
  constexpr ButtonFlags kView = 0x30003 | IBS_IMAGE;
  struct Case {
    int id;
    ButtonFlags flags;
    const char* tooltip;
  } cases[] = {
      {ids::kConvertButton, 0x30010 | IBS_DROPDOWN, ""},
      {ids::kSaveButton, kStrip, "Save settings"},
      {ids::kLoadButton, kStrip, "Load settings"},
      {ids::kResetButton, kStrip, "Reset settings"},
      {ids::kJpegSettingsButton, kStrip, "JPEG settings"},
      {ids::kHelpButton, kStrip, "Help"},
      {ids::kAboutButton, kStrip, "About"},
      {ids::kExitButton, kStrip, "Exit"},
      {ids::kFolderChooser, 0x30010, ""},
      {ids::kViewDetails, kView, "Details"},
      {ids::kViewList, kView, "List"},
      {ids::kViewSmallIcons, kView, "Small Icons"},
      {ids::kViewLargeIcons, kView | IBS_DOWN, "Large Icons"},
  };
  for (const Case& c : cases) {
    // An empty tooltip means the button must carry neither IBS_TOOLTIP nor tooltip text. Any other
    // tooltip adds IBS_TOOLTIP to the expected flags, so the save button must equal kStrip |
    // IBS_TOOLTIP with the text "Save settings".
    const bool hasTooltip = *c.tooltip != '\0';
    EXPECT_EQ(Button(c.id).Flags(), c.flags | (hasTooltip ? IBS_TOOLTIP : 0)) << c.id;
    EXPECT_EQ(Button(c.id).TooltipText(), QString::fromUtf8(c.tooltip)) << c.id;
  }
  // The captions keep their trailing blanks, which widen them.
  EXPECT_EQ(Button(ids::kExitButton).text(), QStringLiteral("&Exit      "));
  // Of the buttons checked, only the convert button must be the dialog's default push button.
  EXPECT_TRUE(Button(ids::kConvertButton).isDefault());
  EXPECT_FALSE(Button(ids::kSaveButton).isDefault());
}

TEST_F(MainWindowButtonsTest, ViewButtonsLatchAsAGroup) {
  const int views[] = {ids::kViewDetails, ids::kViewList, ids::kViewSmallIcons, ids::kViewLargeIcons};
  // The choices run in order, so each LatchViewButton call starts from the previous latch. The
  // chosen button must end with IBS_DOWN and checked, and the other three must lose both,
  // whichever one was down before.
  for (int chosen : views) {
    LatchViewButton(built_, chosen);
    for (int id : views) {
      EXPECT_EQ(Button(id).HasFlag(IBS_DOWN), id == chosen) << chosen << " " << id;
      EXPECT_EQ(Button(id).isChecked(), id == chosen) << chosen << " " << id;
    }
  }
}

TEST_F(MainWindowButtonsTest, ConvertMenuItemsReportTheirCommands) {
  ImageButton& convert = Button(ids::kConvertButton);
  EXPECT_EQ(convert.DropDownMenu(), &menu_);
  QSignalSpy commands(&convert, &ImageButton::menuCommand);
  // Triggering the actions in menu order must make the convert button emit menuCommand once per
  // action, carrying the command ids for selection, all and recursive conversion in that order.
  for (QAction* action : menu_.actions()) action->trigger();
  // ASSERT stops the test before at(0) to at(2) could index a spy holding fewer than three calls.
  ASSERT_EQ(commands.count(), 3);
  EXPECT_EQ(commands.at(0).at(0).toInt(), ids::kCommandConvertSelection);
  EXPECT_EQ(commands.at(1).at(0).toInt(), ids::kCommandConvertAll);
  EXPECT_EQ(commands.at(2).at(0).toInt(), ids::kCommandConvertAllRecursively);
}

TEST(DialogButtons, TheRunsDialogsAndTheSettingsGetTheirFlags) {
  struct Case {
    const char* dialog;
    void (*setUp)(const BuiltDialog&);
    std::vector<int> buttons;
    ButtonFlags flags;
  } cases[] = {
      {"progress-229.dlg", SetUpProgressButtons, {ids::kProgressCancel}, 0xF0011},
      {"overwrite-159.dlg", SetUpOverwriteButtons,
       {ids::kOverwriteYes, ids::kOverwriteYesToAll, ids::kOverwriteNo, ids::kOverwriteNoToAll, ids::kOverwriteCancel},
       0xF0011},
      {"jpeg-settings-236.dlg", SetUpJpegSettingsButtons, {ids::kJpegOk, ids::kJpegCancel, ids::kJpegResetAll}, 0x30010},
  };
  // Each dialog is built into its own local window, so no widget from one case is left over in the
  // next.
  for (const Case& c : cases) {
    QWidget window;
    const BuiltDialog built = BuildDialog(LoadDialogTemplate(c.dialog), &window, MakeImageButton);
    c.setUp(built);
    for (int id : c.buttons) {
      // ASSERT ends the test on a missing button, so the dereference on the next line only runs
      // when the button exists.
      ASSERT_NE(ImageButtonOf(built, id), nullptr) << c.dialog << " " << id;
      EXPECT_EQ(ImageButtonOf(built, id)->Flags(), c.flags) << c.dialog << " " << id;
    }
  }
}

}  // namespace
}  // namespace kolvane
