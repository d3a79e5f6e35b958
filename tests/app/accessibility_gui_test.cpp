#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>

#include <functional>
#include <memory>

#include "app/about_box.h"
#include "app/help_window.h"
#include "app/main_dialog.h"
#include "controls/colour_popup.h"
#include "engine/ui/overwrite_dialog.h"
#include "engine/ui/progress_dialog.h"
#include "engine/ui/run_summary_dialog.h"
#include "platform/config_paths.h"
#include "platform/ui/dialog_builder.h"
#include "res/resource_ids.h"
#include "settings/ui/jpeg_settings_dialog.h"

namespace kolvane {
namespace {

// Each focusable control without a name, as "class (object name)", walking the tree a screen
// reader walks; what is hidden (a closed drop-down's list) is not reached.
void CollectUnnamed(QAccessibleInterface* node, QStringList& unnamed) {
  if (!node || !node->isValid() || node->state().invisible) return;
  if (node->state().focusable && node->text(QAccessible::Name).trimmed().isEmpty()) {
    const QObject* object = node->object();
    unnamed << QStringLiteral("%1 (%2)").arg(object ? object->metaObject()->className() : "?",
                                             object ? object->objectName() : QString());
  }
  for (int i = 0; i < node->childCount(); ++i) CollectUnnamed(node->child(i), unnamed);
}

QStringList UnnamedControls(QWidget& window) {
  QStringList unnamed;
  CollectUnnamed(QAccessible::queryAccessibleInterface(&window), unnamed);
  return unnamed;
}

JpegParameters jpegParameters;

RunOutcomes OneUnreadableFile() {
  RunOutcomes outcomes;
  outcomes.Unreadable("/pictures/broken.png", "not a picture");
  return outcomes;
}

const struct {
  const char* name;
  std::function<std::unique_ptr<QWidget>(QWidget* owner)> make;
} kDialogs[] = {
    {"progress", [](QWidget* owner) { return std::make_unique<ProgressDialog>(owner); }},
    {"overwrite", [](QWidget* owner) { return std::make_unique<OverwriteDialog>("/out/a.jpg", owner); }},
    {"about", [](QWidget* owner) { return std::make_unique<AboutBox>(owner); }},
    {"help", [](QWidget* owner) { return std::make_unique<HelpWindow>(owner); }},
    {"JPEG settings",
     [](QWidget* owner) { return std::make_unique<JpegSettingsDialog>(DefaultSettingsPath(), jpegParameters, owner); }},
    {"run summary", [](QWidget* owner) { return std::make_unique<RunSummaryDialog>(OneUnreadableFile(), owner); }},
};

// A screen reader has something to say for every control the keyboard reaches.
TEST(Accessibility, EveryFocusableControlHasAName) {
  MainDialog main;
  main.show();
  EXPECT_EQ(UnnamedControls(main), QStringList()) << "main window";
  for (const auto& dialog : kDialogs) {
    const std::unique_ptr<QWidget> made = dialog.make(&main);
    made->show();
    EXPECT_EQ(UnnamedControls(*made), QStringList()) << dialog.name;
  }
  // The border colour button's popup, on each of its pages.
  for (int page : {ColourPopup::PalettePage, ColourPopup::SystemPage}) {
    ColourPopup popup(&main, 0, {});
    popup.ShowPage(page);
    popup.show();
    EXPECT_EQ(UnnamedControls(popup), QStringList()) << "colour popup, page " << page;
  }
}

QString AccessibleName(QWidget* widget) {
  QAccessibleInterface* node = QAccessible::queryAccessibleInterface(widget);
  return node ? node->text(QAccessible::Name) : QString();
}

// The picture-only buttons are named by what they do or show. The view buttons latch, and say so
// as the toolkit's latching buttons do.
TEST(Accessibility, PictureButtonsAreNamedByWhatTheyDo) {
  MainDialog main;
  const struct {
    int id;
    QString name;
    QAccessible::Role role;
  } cases[] = {
      {ids::kViewLargeIcons, "Large Icons", QAccessible::CheckBox},
      {ids::kViewSmallIcons, "Small Icons", QAccessible::CheckBox},
      {ids::kViewList, "List", QAccessible::CheckBox},
      {ids::kViewDetails, "Details", QAccessible::CheckBox},
      {ids::kColourButton, "Border colour", QAccessible::Button},
      {ids::kBackgroundButton, "Background colour", QAccessible::Button},
      {ids::kFolderChooser, "Choose the output folder", QAccessible::Button},
      {ids::kSaveButton, "Save", QAccessible::Button},
  };
  for (const auto& c : cases) {
    QWidget* button = main.findChild<QWidget*>(ControlObjectName(c.id));
    ASSERT_NE(button, nullptr) << c.id;
    EXPECT_EQ(AccessibleName(button).trimmed(), c.name) << c.id;
    EXPECT_EQ(QAccessible::queryAccessibleInterface(button)->role(), c.role) << c.id;
  }
}

// An edit beside a label is named by the label, which also takes its mnemonic to the edit.
TEST(Accessibility, EditsAreNamedByTheLabelBeforeThem) {
  MainDialog main;
  const struct {
    int edit;
    QString name;
  } cases[] = {
      {ids::kBorderWidthBox, "Width :"},
      {ids::kPrefixBox, "Prefix :"},
      {ids::kSuffixBox, "Suffix :"},
      {ids::kHueSlider, "Hue :"},
      {ids::kWidthBox, "Width :"},
  };
  for (const auto& c : cases) {
    QWidget* edit = main.findChild<QWidget*>(ControlObjectName(c.edit));
    ASSERT_NE(edit, nullptr) << c.edit;
    EXPECT_EQ(AccessibleName(edit), c.name) << c.edit;
  }
}

}  // namespace
}  // namespace kolvane
