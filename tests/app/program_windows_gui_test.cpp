#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>

#include <filesystem>
#include <functional>
#include <memory>

#include "app/about_box.h"
#include "app/help_window.h"
#include "app/main_dialog.h"
#include "app/user_prompts.h"
#include "controls/resource_bitmap.h"
#include "engine/ui/overwrite_dialog.h"
#include "engine/ui/progress_dialog.h"
#include "engine/ui/run_summary_dialog.h"
#include "platform/config_paths.h"
#include "platform/ui/window_buttons.h"
#include "settings/ui/jpeg_settings_dialog.h"
#include "support/gui_wait.h"
#include "support/test_support.h"

namespace kolvane {
namespace {

namespace fs = std::filesystem;

struct ProgramWindow {
  const char* name;
  std::function<std::unique_ptr<QWidget>(QWidget* owner)> make;
  bool closeBox;     // whether it asks for a close box
  bool closes;       // whether a close request closes it
};

JpegParameters jpegParameters;

RunOutcomes OneUnreadableFile() {
  RunOutcomes outcomes;
  outcomes.Unreadable("/pictures/broken.png", "not a picture");
  return outcomes;
}

const ProgramWindow kWindows[] = {
    // The progress window stays until the run ends; a close request only stops the run.
    {"progress", [](QWidget* owner) { return std::make_unique<ProgressDialog>(owner); }, false, false},
    {"overwrite", [](QWidget* owner) { return std::make_unique<OverwriteDialog>("/out/a.jpg", owner); }, true,
     true},
    {"about", [](QWidget* owner) { return std::make_unique<AboutBox>(owner); }, false, true},
    {"JPEG settings",
     [](QWidget* owner) {
       return std::make_unique<JpegSettingsDialog>(DefaultSettingsPath(), jpegParameters, owner);
     },
     true, true},
    {"run summary", [](QWidget* owner) { return std::make_unique<RunSummaryDialog>(OneUnreadableFile(), owner); },
     true, true},
};

QImage IconPicture(const QIcon& icon) { return icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32); }

// Every window and dialog shows the program's own icon, not the toolkit's.
TEST(ProgramWindows, CarryTheProgramIcon) {
  const QImage expected = IconPicture(ProgramIcon());
  ASSERT_FALSE(expected.isNull());
  MainDialog main;
  EXPECT_EQ(IconPicture(main.windowIcon()), expected) << "main window";
  HelpWindow help(&main);
  EXPECT_EQ(IconPicture(help.windowIcon()), expected) << "help";
  for (const ProgramWindow& window : kWindows) {
    const std::unique_ptr<QWidget> made = window.make(&main);
    EXPECT_EQ(IconPicture(made->windowIcon()), expected) << window.name;
  }
}

// A fixed dialog offers neither minimise nor maximise, and a close box only where the window has
// one; a close request never goes unanswered, as some window managers show a close box anyway.
TEST(ProgramWindows, OfferOnlyTheTitleBarButtonsThatWork) {
  QWidget owner;
  for (const ProgramWindow& window : kWindows) {
    const std::unique_ptr<QWidget> made = window.make(&owner);
    const Qt::WindowFlags flags = made->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint)) << window.name;
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)) << window.name;
    EXPECT_EQ(flags.testFlag(Qt::WindowCloseButtonHint), window.closeBox) << window.name;
    made->show();
    made->close();
    EXPECT_EQ(made->isVisible(), !window.closes) << window.name;
    if (auto* progress = qobject_cast<ProgressDialog*>(made.get())) {
      EXPECT_FALSE(progress->KeepGoing());
    }
    made->hide();
  }
  MainDialog main;
  EXPECT_TRUE(main.windowFlags() & Qt::WindowMaximizeButtonHint);  // it can be resized
  EXPECT_TRUE(main.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(main.windowFlags() & Qt::WindowCloseButtonHint);
}

// X11 window managers give a window that asks for no function every one; the hints always ask for
// moving, and for closing only with a close box.
TEST(ProgramWindows, WindowManagerHintsNameTheFunctionsOffered) {
  const MotifHints closable = DialogMotifHints(CloseBox::Offered);
  const MotifHints fixed = DialogMotifHints(CloseBox::None);
  for (const MotifHints& hints : {closable, fixed}) {
    EXPECT_TRUE(hints.fields & MotifHints::kFunctionsField);
    EXPECT_TRUE(hints.fields & MotifHints::kDecorationsField);
    EXPECT_TRUE(hints.functions & MotifHints::kFunctionMove);
    EXPECT_TRUE(hints.decorations & MotifHints::kDecorTitle);
  }
  EXPECT_EQ(closable.functions, MotifHints::kFunctionMove | MotifHints::kFunctionClose);
  EXPECT_EQ(fixed.functions, MotifHints::kFunctionMove);
  EXPECT_EQ(DialogMotifHints(CloseBox::Offered, MinimiseBox::Offered).functions,
            MotifHints::kFunctionMove | MotifHints::kFunctionClose | MotifHints::kFunctionMinimise);
  const MotifHints resizable = DialogMotifHints(CloseBox::Offered, MinimiseBox::Offered, Sizing::Resizable);
  EXPECT_EQ(resizable.functions, MotifHints::kFunctionMove | MotifHints::kFunctionClose |
                                     MotifHints::kFunctionMinimise | MotifHints::kFunctionResize |
                                     MotifHints::kFunctionMaximise);
  EXPECT_TRUE(resizable.decorations & MotifHints::kDecorMaximise);
  EXPECT_TRUE(resizable.decorations & MotifHints::kDecorResizeHandle);
}

// On a first start the settings folder does not exist yet; Save and Load open in it all the same,
// with nothing in the name field.
TEST(SettingsFileDialog, OpensInTheSettingsFolderWithAnEmptyName) {
  fs::remove_all(ConfigFolder());
  for (bool forSaving : {true, false}) {
    const std::unique_ptr<QFileDialog> dialog = MakeSettingsFileDialog(nullptr, forSaving);
    EXPECT_TRUE(fs::is_directory(SettingsFolder()));
    EXPECT_EQ(dialog->directory().absolutePath().toStdString(), SettingsFolder().string()) << forSaving;
    const auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->text().isEmpty()) << name->text().toStdString();
  }
}

TEST(OutputFolderDialog, StartsWithNothingChosenAndShowsTheChosenPath) {
  test::TempDir dir;
  fs::create_directories(dir.path() / "web pictures");
  const std::unique_ptr<QFileDialog> dialog = MakeOutputFolderDialog(nullptr);
  EXPECT_EQ(dialog->directory().absolutePath(), QDir::homePath());
  const auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
  ASSERT_NE(name, nullptr);
  EXPECT_TRUE(name->text().isEmpty());
  const QLabel* status = FolderStatusLine(*dialog);
  ASSERT_NE(status, nullptr);

  // The user picks a folder in the list, then opens it.
  dialog->show();
  const QString folder = QString::fromStdString(dir.path().string());
  dialog->setDirectory(folder);
  auto* list = dialog->findChild<QListView*>("listView");
  ASSERT_NE(list, nullptr);
  ASSERT_EVENTUALLY(list->model()->rowCount(list->rootIndex()) == 1);  // read in the background
  const QPoint pictures = list->visualRect(list->model()->index(0, 0, list->rootIndex())).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, pictures);
  EXPECT_EQ(status->text(), folder + "/web pictures");
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, pictures);
  EXPECT_EVENTUALLY_EQ(dialog->directory().absolutePath(), folder + "/web pictures");
  EXPECT_EQ(status->text(), folder + "/web pictures");
}

// The desktop's dialog (its portal where there is one) is handed the start folder as text: a
// start whose name is not UTF-8 keeps to the toolkit's own dialog, which finds it by its bytes.
TEST(OutputFolderDialog, IsTheDesktopsUnlessTheStartCannotBeNamedAsText) {
  test::TempDir dir;
  const struct {
    fs::path start;
    bool toolkits;
  } cases[] = {
      {dir.path() / "web", false},
      {dir.path() / "caf\xC3\xA9", false},
      {dir.path() / "caf\xE9", true},
      {"", false},
  };
  for (const auto& c : cases) {
    if (!c.start.empty()) fs::create_directories(c.start);
    const std::unique_ptr<QFileDialog> dialog = MakeOutputFolderDialog(nullptr, c.start.string());
    EXPECT_EQ(dialog->testOption(QFileDialog::DontUseNativeDialog), c.toolkits) << c.start;
  }
}

TEST(OutputFolderDialog, StartsInTheFolderGivenWhenItExists) {
  test::TempDir dir;
  fs::create_directories(dir.path() / "web");
  const struct {
    std::string start;
    QString opens;
  } cases[] = {
      {(dir.path() / "web").string(), QString::fromStdString((dir.path() / "web").string())},
      {(dir.path() / "not made yet").string(), QDir::homePath()},
      {"", QDir::homePath()},
  };
  for (const auto& c : cases) {
    const std::unique_ptr<QFileDialog> dialog = MakeOutputFolderDialog(nullptr, c.start);
    EXPECT_EQ(dialog->directory().absolutePath(), c.opens) << c.start;
  }
}

}  // namespace
}  // namespace kolvane
