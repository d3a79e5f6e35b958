// What the desktop hands the window (arguments, a drop): the folder browsed, the pictures selected
// with the first focused, and what cannot be opened named in one message.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QSettings>
#include <QUrl>

#include <filesystem>

#include "app/main_dialog.h"
#include "app/opened_paths.h"
#include "app/preview_presenter.h"
#include "browser/file_list.h"
#include "browser/folder_tree.h"
#include "platform/config_paths.h"
#include "platform/ui/byte_text.h"
#include "res/resource_ids.h"
#include "support/gui_wait.h"
#include "support/modal_script.h"
#include "support/test_support.h"

namespace kolvane {
namespace {

namespace fs = std::filesystem;
using test::ModalScript;

// Answers each of the three prompts with an empty optional, so the window under test never
// receives a chosen settings file, output folder or colour.
class NoPrompts : public UserPrompts {
 public:
  std::optional<std::string> ChooseSettingsFile(QWidget*, bool) override { return {}; }
  std::optional<std::string> ChooseOutputFolder(QWidget*, const std::string&) override { return {}; }
  std::optional<ColorRef> ChooseColour(QWidget*, ColorRef) override { return {}; }
};

class OpenedPathsTest : public testing::Test {
 protected:
  // Removes the default settings file and clears the application's QSettings before each test, so
  // every test starts without settings left by an earlier test or run.
  OpenedPathsTest() {
    fs::remove(DefaultSettingsPath());
    QSettings().clear();
  }

  // Writes a 32×24 gradient picture at the given name inside the temporary folder and returns its
  // full path. Subfolders in the name are created first, so a name like "other/c.png" works.
  std::string Image(const std::string& name) {
    const fs::path path = dir / name;
    fs::create_directories(path.parent_path());
    test::WriteImage(test::MakeGradientImage(32, 24), path);
    return path.string();
  }

  // Collects PathAt for each index below the file list's Count. The tests compare the result with
  // the files they expect selected, in the list's own order, which need not be the order the paths
  // were handed in.
  static std::vector<std::string> Selected(MainDialog& w) {
    auto* list = qobject_cast<FileList*>(w.Control(ids::kFileList));
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < list->Count(); ++i) paths.push_back(list->PathAt(i));
    return paths;
  }

  // Sends a desktop drag of the paths, as file URLs, to the window's centre. The enter event must
  // be accepted before the drop is sent. ASSERT inside a void helper only returns from the helper,
  // so a refused enter skips the drop without ending the test.
  static void Drop(MainDialog& w, const std::vector<std::string>& paths) {
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string& path : paths) urls << FileUrl(path);
    data.setUrls(urls);
    const QPoint middle = w.rect().center();
    QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &drop);
    EXPECT_TRUE(drop.isAccepted());
  }

  test::TempDir dir;
  NoPrompts prompts;
};

TEST_F(OpenedPathsTest, SortsThePathsIntoTheFirstFolderAndItsPictures) {
  const std::string a = Image("a.png"), b = Image("b.webp"), other = Image("other/c.png"), hidden = Image(".h.png");
  test::WriteText(dir / "notes.txt", "words");
  fs::create_directories(dir / "sub");
  // Relative paths are taken from the working folder.
  const fs::path working = fs::current_path();
  // Relative names such as "b.webp" and "./notes.txt" are resolved against the working folder. The
  // test therefore steps into the temporary folder and restores the old working folder straight
  // after sorting.
  fs::current_path(dir.path());
  // b.webp, the first existing picture, fixes the folder. a is given twice but kept once.
  // dir.path() names the same folder, so it is neither refused nor counted as a second folder.
  const OpenedPaths opened = SortOpenedPaths(
      {"b.webp", (dir / "missing.png").string(), a, "./notes.txt", other, "sub", hidden, dir.path().string(), a});
  fs::current_path(working);

  EXPECT_EQ(opened.folder, dir.path().string());
  EXPECT_EQ(opened.files, (std::vector<std::string>{b, a}));  // in the order given, once each
  const std::vector<std::pair<std::string, std::string>> refused = {
      {(dir / "missing.png").string(), "does not exist"},
      {"./notes.txt", "is not a picture Kolvane converts"},
      {other, "is not in the folder opened"},
      {"sub", "is a second folder; the window shows one folder at a time"},
      {hidden, "is a hidden file, which the file list does not show"},
  };
  // Refusals keep the order the paths were given in. Checking the size first keeps the loop from
  // indexing past a shorter list.
  ASSERT_EQ(opened.refused.size(), refused.size());
  for (std::size_t i = 0; i < refused.size(); ++i) {
    EXPECT_EQ(opened.refused[i].path, refused[i].first);
    EXPECT_EQ(opened.refused[i].reason, refused[i].second);
  }
  // Each refusal becomes "path: reason." and the lines are joined by newlines, with no newline
  // after the last.
  EXPECT_EQ(RefusedPathsMessage({{"x", "does not exist"}, {"y", "cannot be read"}}),
            "x: does not exist.\ny: cannot be read.");

  // A folder alone is browsed with nothing selected; its picture given after it is selected.
  const OpenedPaths folderFirst = SortOpenedPaths({dir.path().string() + "/", b});
  EXPECT_EQ(folderFirst.folder, dir.path().string());
  EXPECT_EQ(folderFirst.files, std::vector<std::string>{b});
  EXPECT_TRUE(folderFirst.refused.empty());
}

TEST_F(OpenedPathsTest, TheWindowOpensWithTheGivenFilesSelectedAndTheFirstFocused) {
  const std::string a = Image("a.png"), b = Image("b.png");
  Image("c.png");
  MainDialog w(&prompts);
  ModalScript script;
  // One OK answer is queued in case a message box appears; the end of the test expects none to
  // have been seen.
  script.Then(ModalScript::Answer(QMessageBox::Ok));

  // The paths are handed in before show(); selection and focus must still hold once the window
  // appears.
  w.OpenPaths({b, a});
  w.show();

  EXPECT_EQ(w.CurrentFolderPath(), dir.path().string());
  // The tree is opened down to the folder, which it shows selected.
  auto* tree = w.findChild<FolderTree*>();
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->Model().ItemAt(tree->currentIndex()), dir.path().string());
  // The list order is a then b, yet the current file is b, the first path given.
  EXPECT_EQ(Selected(w), (std::vector<std::string>{a, b}));  // in list order
  EXPECT_EQ(w.CurrentFilePath(), b);
  EXPECT_EVENTUALLY(w.Preview().HasPicture());
  // After the preview has loaded, any delayed message box gets 50 ms to appear before the check
  // that none did.
  QTest::qWait(50);
  EXPECT_TRUE(script.seen().empty()) << "no message when everything was opened";
}

TEST_F(OpenedPathsTest, WhatCannotBeOpenedIsNamedInOneMessageOnceTheWindowShows) {
  const std::string a = Image("a.png");
  const std::string missing = (dir / "gone.png").string();
  MainDialog w(&prompts);
  ModalScript script;
  script.Then(ModalScript::Answer(QMessageBox::Ok));

  // Two of the three paths do not exist; a single message must name both, and only after the
  // window is shown.
  w.OpenPaths({missing, a, (dir / "gone-too.jpg").string()});
  QTest::qWait(50);
  EXPECT_TRUE(script.seen().empty()) << "no message before the window";
  w.show();

  // The queued answer is used up only when a message box is answered, which shows the box
  // appeared.
  ASSERT_EVENTUALLY(script.Remaining() == 0);
  ASSERT_EQ(script.seen().size(), 1u);
  const QString text = script.seen()[0].text;
  EXPECT_TRUE(text.contains(QString::fromStdString(missing + ": does not exist."))) << text.toStdString();
  EXPECT_TRUE(text.contains("gone-too.jpg: does not exist.")) << text.toStdString();
  EXPECT_EQ(Selected(w), std::vector<std::string>{a});
}

TEST_F(OpenedPathsTest, ADropOfFilesOrAFolderOpensThemAsArgumentsDo) {
  const std::string latin1 = Image("caf\xE9.png");  // not UTF-8: kept as bytes
  const std::string b = Image("b.png");
  const std::string elsewhere = Image("sub/d.png");
  MainDialog w(&prompts);
  w.show();
  ModalScript script;
  script.Then(ModalScript::Answer(QMessageBox::Ok));

  // b and the non-UTF-8 name are opened; d.png lies in a subfolder of the folder opened, so it is
  // refused.
  Drop(w, {latin1, b, elsewhere});

  EXPECT_EQ(w.CurrentFolderPath(), dir.path().string());
  // The list puts b first, but the first dropped path becomes the current file.
  EXPECT_EQ(Selected(w), (std::vector<std::string>{b, latin1}));
  EXPECT_EQ(w.CurrentFilePath(), latin1);
  ASSERT_EVENTUALLY(script.Remaining() == 0);
  EXPECT_TRUE(script.seen()[0].text.contains("d.png: is not in the folder opened."));

  // A later drop of a folder alone switches to that folder and leaves nothing selected.
  Drop(w, {(dir / "sub").string()});
  EXPECT_EQ(w.CurrentFolderPath(), (dir / "sub").string());
  EXPECT_TRUE(Selected(w).empty());
}

}  // namespace
}  // namespace kolvane
