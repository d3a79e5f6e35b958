/*
 * Describes each main-window button in a constexpr table of ButtonSetUp rows and applies those
 * rows, by id, to a dialog that is already built. The other dialogs' buttons get flags only.
 * MakeImageButton is the builder's factory, so buttons have no flags until the matching SetUp
 * function runs after the build. Ids the dialog lacks are skipped.
 */
#include "controls/button_factory.h"

#include <QCoreApplication>
#include <QMenu>

#include <initializer_list>
#include <span>
#include <string_view>

#include "controls/drop_down_colour_button.h"
#include "controls/image_button.h"
#include "res/resource_ids.h"

namespace kolvane {

namespace {

// Bitmap resources of the buttons.
constexpr int kDetailsViewBitmap = 201;
constexpr int kLargeIconsViewBitmap = 203;
constexpr int kListViewBitmap = 204;
constexpr int kSmallIconsViewBitmap = 205;
constexpr int kHelpStrip = 223;
constexpr int kAboutStrip = 224;
constexpr int kExitStrip = 225;
constexpr int kSaveStrip = 231;
constexpr int kLoadStrip = 232;
constexpr int kResetStrip = 234;
constexpr int kJpegSettingsStrip = 235;

// A command button of the main window or of the run's dialogs.
constexpr ButtonFlags kCommandButton = IBS_NOMENU | IBS_TEXT | IBS_GRADIENT | IBS_ALWAYSHOT | IBS_FOCUS | IBS_DEFFRAME;
// A caption-only button of the main window, the JPEG settings and the about box.
constexpr ButtonFlags kTextButton = IBS_TEXT | IBS_GRADIENT | IBS_ALWAYSHOT;
constexpr ButtonFlags kViewButton = IBS_NOMENU | IBS_CHECK | IBS_GRADIENT | IBS_ALWAYSHOT;
// The asserts pin each flag set to a fixed sum, so changing a flag's bit or a set's members fails
// the build.
static_assert(kCommandButton == 0xF0011 && kTextButton == 0x30010 && kViewButton == 0x30003);

// A template's button of this style shows and chooses a colour.
constexpr std::string_view kColourStyle = "colour";

// Chooses which ImageButton setter SetUp calls with bitmap, pictureFlags and colourMode; None
// skips the picture.
enum class PictureKind { None, Resource, Strip };

struct ButtonSetUp {
  int id;
  ButtonFlags flags;
  PictureKind picture = PictureKind::None;
  int bitmap = 0;
  ButtonFlags pictureFlags = 0;
  ResourceColourMode colourMode = ResourceColoursAsStored;
  const char* tooltip = nullptr;  // translated where it is set
};

// Fields left out take their defaults, so the Convert and "..." buttons get flags only.
// QT_TRANSLATE_NOOP only marks the strings, and SetUp translates them later under the same context
// string, which must match.
constexpr ButtonSetUp kMainWindowButtons[] = {
    {ids::kConvertButton, kTextButton},
    {ids::kSaveButton, kCommandButton, PictureKind::Strip, kSaveStrip, IBS_TEXTRIGHT, ResourceColoursTintGreys,
     QT_TRANSLATE_NOOP("kolvane::ButtonFactory", "Save settings")},
    {ids::kLoadButton, kCommandButton, PictureKind::Strip, kLoadStrip, IBS_TEXTRIGHT, ResourceColoursTintGreys,
     QT_TRANSLATE_NOOP("kolvane::ButtonFactory", "Load settings")},
    {ids::kResetButton, kCommandButton, PictureKind::Strip, kResetStrip, IBS_TEXTRIGHT, ResourceColoursTintGreys,
     QT_TRANSLATE_NOOP("kolvane::ButtonFactory", "Reset settings")},
    {ids::kJpegSettingsButton, kCommandButton, PictureKind::Strip, kJpegSettingsStrip, IBS_TEXTRIGHT,
     ResourceColoursTintGreys, QT_TRANSLATE_NOOP("kolvane::ButtonFactory", "JPEG settings")},
    {ids::kHelpButton, kCommandButton, PictureKind::Strip, kHelpStrip, IBS_TEXTRIGHT, ResourceColoursTintGreys,
     QT_TRANSLATE_NOOP("kolvane::ButtonFactory", "Help")},
    {ids::kAboutButton, kCommandButton, PictureKind::Strip, kAboutStrip, IBS_TEXTRIGHT, ResourceColoursTintGreys,
     QT_TRANSLATE_NOOP("kolvane::ButtonFactory", "About")},
    {ids::kExitButton, kCommandButton, PictureKind::Strip, kExitStrip, IBS_TEXTRIGHT, ResourceColoursTintGreys,
     QT_TRANSLATE_NOOP("kolvane::ButtonFactory", "Exit")},
    {ids::kFolderChooser, kTextButton},
    {ids::kViewDetails, kViewButton, PictureKind::Resource, kDetailsViewBitmap, 0, ResourceColoursSystem3D,
     QT_TRANSLATE_NOOP("kolvane::ButtonFactory", "Details")},
    {ids::kViewList, kViewButton, PictureKind::Resource, kListViewBitmap, 0, ResourceColoursSystem3D,
     QT_TRANSLATE_NOOP("kolvane::ButtonFactory", "List")},
    {ids::kViewSmallIcons, kViewButton, PictureKind::Resource, kSmallIconsViewBitmap, 0, ResourceColoursSystem3D,
     QT_TRANSLATE_NOOP("kolvane::ButtonFactory", "Small Icons")},
    {ids::kViewLargeIcons, kViewButton, PictureKind::Resource, kLargeIconsViewBitmap, 0, ResourceColoursSystem3D,
     QT_TRANSLATE_NOOP("kolvane::ButtonFactory", "Large Icons")},
};

constexpr int kViewButtons[] = {ids::kViewDetails, ids::kViewList, ids::kViewSmallIcons, ids::kViewLargeIcons};
// The view latched when the main window is set up; LatchViewButton can move the latch later.
constexpr int kLatchedAtStart = ids::kViewLargeIcons;

// The items of the Convert menu, in menu order.
constexpr int kConvertCommands[] = {ids::kCommandConvertSelection, ids::kCommandConvertAll,
                                    ids::kCommandConvertAllRecursively};

void SetUp(ImageButton& button, const ButtonSetUp& setUp) {
  // Turns the listed flags on; LatchViewButton uses the same call with a bool to set or clear
  // IBS_DOWN.
  button.SetFlags(setUp.flags, true);
  switch (setUp.picture) {
    case PictureKind::Resource: button.SetResourceImage(setUp.bitmap, setUp.pictureFlags, setUp.colourMode); break;
    case PictureKind::Strip: button.SetStripImage(setUp.bitmap, setUp.pictureFlags, setUp.colourMode); break;
    case PictureKind::None: break;
  }
  if (setUp.tooltip) button.SetTooltip(QCoreApplication::translate("kolvane::ButtonFactory", setUp.tooltip));
}

void SetUpAll(const BuiltDialog& dialog, std::span<const ButtonSetUp> setUps) {
  for (const ButtonSetUp& setUp : setUps) {
    // Ids for which ImageButtonOf gives null are skipped without error.
    if (ImageButton* button = ImageButtonOf(dialog, setUp.id)) SetUp(*button, setUp);
  }
}

void SetFlagsOf(const BuiltDialog& dialog, std::initializer_list<int> buttonIds, ButtonFlags flags) {
  for (int id : buttonIds) {
    if (ImageButton* button = ImageButtonOf(dialog, id)) button->SetFlags(flags, true);
  }
}

void NumberConvertCommands(QMenu& menu) {
  const QList<QAction*> actions = menu.actions();
  // Actions and commands are paired by position, stopping at the shorter list, so extra menu items
  // are left alone.
  for (qsizetype i = 0; i < actions.size() && i < static_cast<qsizetype>(std::size(kConvertCommands)); ++i) {
    // Items that already carry data keep it, so a second call renumbers nothing.
    if (!actions[i]->data().isValid()) actions[i]->setData(kConvertCommands[i]);
  }
}

}  // namespace

QWidget* MakeImageButton(const ControlTemplate& control, QWidget* parent) {
  // The colour style is checked first, so such a template never becomes a plain ImageButton.
  if (control.Has(kColourStyle)) return MakeColourButton(control, parent);
  auto* button = new ImageButton(parent);
  button->setText(QString::fromUtf8(control.text.c_str()));
  // With autoDefault off, focus never makes a button the default; only a DefaultPushButton
  // template is the default.
  button->setAutoDefault(false);
  button->setDefault(control.kind == ControlKind::DefaultPushButton);
  return button;
}

ImageButton* ImageButtonOf(const BuiltDialog& dialog, int id) { return dialog.Get<ImageButton>(id); }

void SetUpMainWindowButtons(const BuiltDialog& dialog, QMenu* convertMenu) {
  SetUpAll(dialog, kMainWindowButtons);
  // Runs after SetUpAll so that IBS_DOWN is added to the view buttons' flags once those are set.
  LatchViewButton(dialog, kLatchedAtStart);
  if (ImageButton* convert = ImageButtonOf(dialog, ids::kConvertButton)) {
    // Items are numbered before the menu is attached, and a null menu is still passed on.
    if (convertMenu) NumberConvertCommands(*convertMenu);
    convert->SetDropDownMenu(convertMenu);
  }
}

void LatchViewButton(const BuiltDialog& dialog, int viewButtonId) {
  for (int id : kViewButtons) {
    // Every view button gets an explicit on or off, so whichever was down before is released.
    if (ImageButton* button = ImageButtonOf(dialog, id)) button->SetFlags(IBS_DOWN, id == viewButtonId);
  }
}

// Dialogs other than the main window get flags only, with no pictures or tooltips.
void SetUpProgressButtons(const BuiltDialog& dialog) { SetFlagsOf(dialog, {ids::kProgressCancel}, kCommandButton); }

void SetUpOverwriteButtons(const BuiltDialog& dialog) {
  SetFlagsOf(dialog,
             {ids::kOverwriteYes, ids::kOverwriteYesToAll, ids::kOverwriteNo, ids::kOverwriteNoToAll,
              ids::kOverwriteCancel},
             kCommandButton);
}

void SetUpJpegSettingsButtons(const BuiltDialog& dialog) {
  SetFlagsOf(dialog, {ids::kJpegOk, ids::kJpegCancel, ids::kJpegResetAll}, kTextButton);
}

void SetUpAboutButtons(const BuiltDialog& dialog) { SetFlagsOf(dialog, {ids::kOk}, kTextButton); }

}  // namespace kolvane
