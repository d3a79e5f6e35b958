// The browser inside the main window: the splitter, the start-up, the view buttons, and the road
// from the list to the preview and to "Convert Selection".
#include "browser/browser_pane.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSettings>
#include <QSplitterHandle>
#include <QTest>
#include <QTreeView>

#include "app/main_dialog.h"
#include "browser/file_list.h"
#include "browser/folder_tree.h"
#include "platform/config_paths.h"
#include "res/resource_ids.h"
#include "support/gui_wait.h"
#include "support/modal_script.h"
#include "support/test_support.h"

namespace kolvane {
namespace {

namespace fs = std::filesystem;

constexpr int kViewButtons[] = {ids::kViewDetails, ids::kViewList, ids::kViewSmallIcons, ids::kViewLargeIcons};

// The main window over the test's home folder, which holds the fixture folder "browser photos".
class BrowserInMainWindowTest : public testing::Test {
 protected:
  // The settings file and QSettings are wiped before any window is made, so every test starts with
  // no stored view and `Open` reads defaults; the fixture folder exists before the tree is filled.
  BrowserInMainWindowTest() : photos_(fs::path(std::getenv("HOME")) / "browser photos") {
    fs::remove(DefaultSettingsPath());
    QSettings().clear();
    fs::create_directories(photos_);
  }
  // Only the fixture folder is removed; a test that makes other folders under home removes them
  // itself, as the Latin-1 test does at its end.
  ~BrowserInMainWindowTest() override { fs::remove_all(photos_); }

  // Writes a 40×30 gradient picture and returns its full path, in the form `CurrentFilePath` is
  // compared against.
  std::string Photo(const std::string& name) {
    test::WriteImage(test::MakeGradientImage(40, 30), photos_ / name);
    return (photos_ / name).string();
  }
  // The window lives as long as the returned pointer, so a block that ends destroys it; the view
  // test relies on this to close one window before opening the next.
  std::unique_ptr<MainDialog> Open() {
    auto w = std::make_unique<MainDialog>();
    w->show();
    return w;
  }
  static FileList& Files(MainDialog& w) { return *qobject_cast<FileList*>(w.Control(ids::kFileList)); }
  static FolderTree& Tree(MainDialog& w) { return *w.findChild<FolderTree*>(); }

  // Selects a folder of the home folder in the tree as the user does: a click on its name.
  static void Browse(MainDialog& w, const QString& shownName) {
    FolderTree& tree = Tree(w);
    // Row 0 at the top level is taken as the home folder, and only its direct children are
    // searched.
    const QModelIndex home = tree.Model().index(0, 0);
    for (int row = 0; row < tree.Model().rowCount(home); ++row) {
      const QModelIndex index = tree.Model().index(row, 0, home);
      // The match is on the shown text, so a folder whose name shows replacement characters must
      // be looked up by those characters.
      if (index.data().toString() != shownName) continue;
      // Scrolling first keeps the row's rectangle inside the viewport, so the click lands on the
      // name and not outside the view.
      tree.scrollTo(index);
      QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualRect(index).center());
      return;
    }
    // Reaching here means no child of home showed that text; the test goes on, but it fails.
    ADD_FAILURE() << shownName.toStdString() << " is not in the tree";
  }
  static void BrowsePhotos(MainDialog& w) { Browse(w, "browser photos"); }
  static void ClickRow(MainDialog& w, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Clicks the centre of column 0 of the row in whichever view the list shows now, so the same
    // helper serves every view.
    QAbstractItemView* view = Files(w).CurrentView();
    const QRect rect = view->visualRect(Files(w).Model().index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, rect.center());
  }
  std::string PhotosPath() const { return photos_.string(); }

 private:
  fs::path photos_;
};

// Drags with the left button held, as the splitter's handle sees it.
// A command returns at once: the run is driven off the window's thread.
void WaitForTheRunToEnd(const MainDialog& w) {
  // Polls for up to 60000 ms, because the conversion command returns before its run ends.
  EXPECT_TRUE(test::WaitUntil([&] { return !w.ConversionRunning(); }, 60000)) << "waited for the run to end";
}

// Drags with the left button held, as the splitter's handle sees it: the move event is built by
// hand so that its buttons state carries the held left button between press and release.
void Drag(QWidget* widget, QPoint from, QPoint to) {
  QTest::mousePress(widget, Qt::LeftButton, {}, from);
  QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(widget->mapToGlobal(to)), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(widget, &move);
  QTest::mouseRelease(widget, Qt::LeftButton, {}, to);
}

TEST_F(BrowserInMainWindowTest, TheBarStartsInTheMiddleMovesAndComesBackOnADoubleClick) {
  auto w = Open();
  auto* pane = w->findChild<BrowserPane*>();
  ASSERT_NE(pane, nullptr);
  const QRect area = w->Control(ids::kBrowserArea)->geometry();
  EXPECT_EQ(pane->geometry(), area);
  // The bar starts at half the area; for an area 800 wide the first pane is 400, and the two panes
  // and the handle add up to exactly 800.
  EXPECT_EQ(pane->sizes()[0], area.width() / 2);
  EXPECT_EQ(pane->sizes()[0] + pane->handleWidth() + pane->sizes()[1], area.width());

  QSplitterHandle* handle = pane->handle(1);
  const QPoint middle = handle->rect().center();
  Drag(handle, middle, middle + QPoint(60, 0));
  // A drag of 60 pixels to the right moves the bar by exactly 60, e.g. from 400 to 460.
  EXPECT_EQ(pane->sizes()[0], area.width() / 2 + 60);
  Drag(handle, middle, middle - QPoint(area.width(), 0));  // far past the left edge
  // A drag far past the left edge is stopped short: the first pane keeps between 1 and 9 pixels.
  EXPECT_GT(pane->sizes()[0], 0);
  EXPECT_LT(pane->sizes()[0], 10);

  // A double click on the handle puts the bar back at half the area, whatever its position before.
  QTest::mouseDClick(handle, Qt::LeftButton, {}, handle->rect().center());
  EXPECT_EQ(pane->sizes()[0], area.width() / 2);
}

TEST_F(BrowserInMainWindowTest, TabGoesFromTheViewButtonsToTheTreeThenTheListThenThePanel) {
  auto w = Open();
  // The window must be active, or focus set and Tab pressed would not move
  // `QApplication::focusWidget`.
  QApplication::setActiveWindow(w.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
  // The order is checked in two views, because the list view that takes focus is a different
  // widget in Details than in Large Icons.
  for (int button : {ids::kViewLargeIcons, ids::kViewDetails}) {
    QTest::mouseClick(w->Control(button), Qt::LeftButton);
    w->Control(ids::kViewLargeIcons)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), &Tree(*w)) << button;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Files(*w).CurrentView()) << button;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w->Control(ids::kResizeCheck)) << button;
  }
}

TEST_F(BrowserInMainWindowTest, AtStartTheFirstFolderIsListedAndNoFileIsFocused) {
  const std::string home = std::getenv("HOME");
  // The picture is written before the window opens and removed right after, so the count of one
  // row shows that the list was filled at start and not read again later.
  test::WriteImage(test::MakeGradientImage(8, 8), fs::path(home) / "at home.png");
  auto w = Open();
  fs::remove(fs::path(home) / "at home.png");
  EXPECT_EQ(w->CurrentFolderPath(), home);
  FileList& files = Files(*w);
  ASSERT_EQ(files.Model().rowCount(), 1);
  EXPECT_EQ(files.Model().PathAt(0), home + "/at home.png");
  EXPECT_EQ(w->CurrentFilePath(), "");
  EXPECT_TRUE(qobject_cast<QLabel*>(w->Control(ids::kPreviewBox))->pixmap().isNull());
}

TEST_F(BrowserInMainWindowTest, TheViewButtonsChooseTheViewWhichIsStoredAtExit) {
  Photo("a.png");
  // Each pass closes with Exit and then opens a new window, so the stored "View" value and its
  // reading at start are both checked for each of the four buttons.
  for (int button : kViewButtons) {
    {
      auto w = Open();
      BrowsePhotos(*w);
      QTest::mouseClick(w->Control(button), Qt::LeftButton);
      EXPECT_EQ(Files(*w).CurrentViewButton(), button);
      QTest::mouseClick(w->Control(ids::kExitButton), Qt::LeftButton);
    }
    EXPECT_EQ(QSettings().value("View").toInt(), button);
    auto w = Open();
    EXPECT_EQ(Files(*w).CurrentViewButton(), button);
    // Only Details shows a tree view; the other three views show a list view.
    EXPECT_EQ(qobject_cast<QTreeView*>(Files(*w).CurrentView()) != nullptr, button == ids::kViewDetails);
    for (int id : kViewButtons) {
      // Exactly one view button is checked, the one that was stored.
      EXPECT_EQ(qobject_cast<QPushButton*>(w->Control(id))->isChecked(), id == button) << button << " " << id;
    }
  }
  // A stored value that matches no view button falls back to Details.
  QSettings().setValue("View", 1041);
  auto w = Open();
  EXPECT_EQ(Files(*w).CurrentViewButton(), ids::kViewDetails);
  EXPECT_NE(qobject_cast<QTreeView*>(Files(*w).CurrentView()), nullptr);
}

TEST_F(BrowserInMainWindowTest, AFocusedFileIsLoadedIntoThePreview) {
  Photo("a.png");
  const std::string b = Photo("b.png");
  auto w = Open();
  BrowsePhotos(*w);
  EXPECT_EQ(w->CurrentFolderPath(), PhotosPath());
  ASSERT_EQ(Files(*w).Model().rowCount(), 2);
  // Row 1 is b.png; the click makes it the current file before any preview exists.
  ClickRow(*w, 1);
  EXPECT_EQ(w->CurrentFilePath(), b);
  // The preview is made off the window's thread.
  auto* preview = qobject_cast<QLabel*>(w->Control(ids::kPreviewBox));
  EXPECT_TRUE(test::WaitUntil([&] { return !preview->pixmap().isNull(); }, 60000));
}

TEST_F(BrowserInMainWindowTest, ConvertSelectionConvertsTheSelectedFilesInListOrder) {
  for (const char* name : {"a.png", "b.png", "c.png", "d.png"}) Photo(name);
  test::TempDir out;
  auto w = Open();
  BrowsePhotos(*w);
  QTest::mouseClick(w->Control(ids::kViewList), Qt::LeftButton);
  // Row 3 is clicked first and rows 0 and 2 are added with Ctrl, so the click order differs from
  // the list order.
  ClickRow(*w, 3);
  ClickRow(*w, 0, Qt::ControlModifier);
  ClickRow(*w, 2, Qt::ControlModifier);
  // With this naming, the numbers follow list order: a, c and d become 1, 2 and 3, though d was
  // clicked first.
  qobject_cast<QComboBox*>(w->Control(ids::kNameList))->setCurrentIndex(1);  // "filename & _ & fileindex"
  auto* folder = qobject_cast<QLineEdit*>(w->Control(ids::kFolderBox));
  // Selecting all first makes the typed path replace the box's text instead of being added to it.
  folder->selectAll();
  QTest::keyClicks(folder, QString::fromStdString(out.path().string()));
  // With files selected, the convert button works on the selection only, so b.png must not appear
  // in the output.
  ASSERT_EQ(w->Scope(), ConvertScope::ConvertSelection);
  w->OnConvertButton();
  WaitForTheRunToEnd(*w);

  std::vector<std::string> written;
  for (const auto& entry : fs::directory_iterator(out.path())) written.push_back(entry.path().filename().string());
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written, (std::vector<std::string>{"a_1.jpg", "c_2.jpg", "d_3.jpg"}));
}

// A folder named in Latin-1 shows U+FFFD in the tree; the run writes beside its pictures all the
// same, and the folder box then holds the folder itself for the next run.
TEST_F(BrowserInMainWindowTest, AFolderNamedInLatin1IsConvertedIntoAsItIsNamed) {
  const fs::path latin1 = fs::path(std::getenv("HOME")) / "\xE9t\xE9";
  fs::create_directories(latin1);
  test::WriteImage(test::MakeGradientImage(40, 30), latin1 / "a.png");
  auto w = Open();
  Browse(*w, QString(QChar(0xFFFD)) + "t" + QChar(0xFFFD));
  EXPECT_EQ(w->CurrentFolderPath(), latin1.string());
  auto* folder = qobject_cast<QLineEdit*>(w->Control(ids::kFolderBox));
  folder->selectAll();
  QTest::keyClicks(folder, "small");  // beside the pictures
  test::ModalScript script;
  // The answers are given in order, one per dialog: the first run asks to create "small", and its
  // next question, if any, is cancelled.
  script.Then(test::ModalScript::Answer(QMessageBox::Ok));  // create the output folder
  script.Then(test::ModalScript::Cancel());  // the overwrite question, or whatever is asked
  w->OnConvertCommand(ids::kCommandConvertAll);
  WaitForTheRunToEnd(*w);
  EXPECT_EQ(test::FileNamesIn(latin1 / "small"), std::vector<std::string>{"a.jpg"});
  // The output folder now exists, so this run asks only whether to overwrite; two dialogs seen in
  // all means the two runs asked one question each.
  w->OnConvertButton();  // again: only the overwrite question
  WaitForTheRunToEnd(*w);
  ASSERT_EQ(script.seen().size(), 2u);
  EXPECT_EQ(script.seen()[1].title, "Confirm File Overwrite");
  // The folder holds only the source and the output folder, so no output was written elsewhere
  // inside it; it is removed here because the destructor only removes the fixture folder.
  EXPECT_EQ(test::FileNamesIn(latin1), (std::vector<std::string>{"a.png", "small"}));
  fs::remove_all(latin1);
}

}  // namespace
}  // namespace kolvane
