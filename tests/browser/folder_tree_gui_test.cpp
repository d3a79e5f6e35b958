/*
 * Tests drive a shown FolderTree over a temporary tree of folders and watch it through its model
 * and a recording listener. The fixture builds the folders and files, and Open builds the places,
 * wires the listener, sizes and shows the widget, and only then calls Initialise. The tests check
 * the top level and the first folder opened and selected, reading a folder on its first expansion
 * only, dropping the expand button for a folder that turns out empty, and the paths reported for
 * mouse and key selection.
 */
#include "browser/folder_tree.h"

#include <gtest/gtest.h>

#include <QTest>

#include "browser/browser_listeners.h"
#include "support/test_support.h"

namespace kolvane {
namespace {

namespace fs = std::filesystem;

// Keeps every report in call order, so a test can count the reports and look at the last one.
class RecordingFolderListener : public FolderListener {
 public:
  std::vector<std::pair<std::string, std::string>> selected;
  void OnFolderSelected(const std::string& folderItem, const std::string& folderPath) override {
    selected.emplace_back(folderItem, folderPath);
  }
};

class FolderTreeTest : public testing::Test {
 protected:
  FolderTreeTest() {
    // "home/.config" is hidden and must not be listed, "a 9" and "A 10" check natural order across
    // case, and "b/c" gives a folder with exactly one sub-folder.
    for (const char* folder : {"home/b/c", "home/A 10", "home/a 9", "home/.config", "home/Desktop/Work", "stick"}) {
      fs::create_directories(dir / folder);
    }
    // Files beside the folders show that only folders are listed: home's expected children name no
    // photo.png.
    test::WriteText(dir / "home/photo.png", "x");
    test::WriteText(dir / "home/Desktop/loose.png", "x");
  }

  std::string Path(const std::string& name) const { return (dir / name).string(); }

  // The tree over the fixture, initialised, with its listener.
  std::unique_ptr<FolderTree> Open() {
    // The tree is built over *shell_, which is kept in the fixture so that it outlives the tree
    // each test holds.
    shell_ = std::make_unique<ShellNamespace>(ShellPlaces{Path("home"), Path("home/Desktop"), {Path("stick")}});
    auto tree = std::make_unique<FolderTree>(*shell_);
    // The listener is set before Initialise, so the selection Initialise makes is recorded as the
    // first report.
    tree->SetFolderListener(&listener);
    // Sized and shown before Initialise, so that visualRect gives real positions for the mouse
    // clicks.
    tree->resize(300, 400);
    tree->show();
    tree->Initialise();
    return tree;
  }

  // Display texts of the rows under parent, in row order; an invalid parent gives the top level.
  static std::vector<std::string> Names(FolderTree& tree, const QModelIndex& parent) {
    std::vector<std::string> names;
    for (int row = 0; row < tree.Model().rowCount(parent); ++row) {
      names.push_back(tree.Model().index(row, 0, parent).data().toString().toStdString());
    }
    return names;
  }
  // On a missing name the test is marked failed but goes on, with an invalid index.
  static QModelIndex Child(FolderTree& tree, const QModelIndex& parent, const std::string& name) {
    for (int row = 0; row < tree.Model().rowCount(parent); ++row) {
      const QModelIndex index = tree.Model().index(row, 0, parent);
      if (index.data().toString().toStdString() == name) return index;
    }
    ADD_FAILURE() << "no " << name;
    return {};
  }

  test::TempDir dir;
  RecordingFolderListener listener;

 private:
  std::unique_ptr<ShellNamespace> shell_;
};

TEST_F(FolderTreeTest, StartsWithTheTopLevelAndTheFirstFolderOpenAndSelected) {
  auto tree = Open();
  EXPECT_EQ(Names(*tree, {}), (std::vector<std::string>{"Home", "File System", "stick", "Work"}));
  const QModelIndex home = tree->Model().index(0, 0);
  EXPECT_TRUE(tree->isExpanded(home));
  EXPECT_EQ(tree->currentIndex(), home);
  EXPECT_TRUE(tree->selectionModel()->isSelected(home));
  // Sub-folders only, hidden ones left out, in natural order.
  EXPECT_EQ(Names(*tree, home), (std::vector<std::string>{"a 9", "A 10", "b", "Desktop"}));
  // The one report comes from Initialise selecting Home, with both arguments the home path.
  ASSERT_EQ(listener.selected.size(), 1u);
  EXPECT_EQ(listener.selected[0], std::make_pair(Path("home"), Path("home")));
}

TEST_F(FolderTreeTest, AFolderIsReadAtItsFirstExpansionOnly) {
  auto tree = Open();
  const QModelIndex b = Child(*tree, tree->Model().index(0, 0), "b");
  // Before expansion the folder is unread and has no rows, yet hasChildren is true, so it shows an
  // expand button.
  EXPECT_FALSE(tree->Model().IsRead(b));
  EXPECT_EQ(tree->Model().rowCount(b), 0);
  EXPECT_TRUE(tree->Model().hasChildren(b));

  tree->expand(b);
  EXPECT_EQ(Names(*tree, b), std::vector<std::string>{"c"});
  // A folder made after the first read is not shown after collapsing and expanding again, because
  // the folder is not read a second time.
  fs::create_directories(dir / "home/b/d");
  tree->collapse(b);
  tree->expand(b);
  EXPECT_EQ(Names(*tree, b), std::vector<std::string>{"c"});
  // A sibling that was never expanded stays unread.
  EXPECT_FALSE(tree->Model().IsRead(Child(*tree, tree->Model().index(0, 0), "a 9")));
}

TEST_F(FolderTreeTest, TheExpandButtonGoesWhenAFolderTurnsOutEmpty) {
  auto tree = Open();
  const QModelIndex b = Child(*tree, tree->Model().index(0, 0), "b");
  ASSERT_TRUE(tree->Model().hasChildren(b));
  // The only sub-folder goes before the first expansion, so the read finds nothing and hasChildren
  // turns false.
  fs::remove(dir / "home/b/c");
  tree->expand(b);
  EXPECT_FALSE(tree->Model().hasChildren(b));
  EXPECT_EQ(tree->Model().rowCount(b), 0);
  // Folders without sub-folders never had one.
  EXPECT_FALSE(tree->Model().hasChildren(Child(*tree, tree->Model().index(0, 0), "a 9")));
}

TEST_F(FolderTreeTest, SelectingAFolderReportsItsPath) {
  auto tree = Open();
  const QModelIndex b = Child(*tree, tree->Model().index(0, 0), "b");
  // The click gives the second report; the first came from Initialise.
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(b).center());
  ASSERT_EQ(listener.selected.size(), 2u);
  EXPECT_EQ(listener.selected.back(), std::make_pair(Path("home/b"), Path("home/b")));
  // Down moves from b to the next row, Desktop.
  QTest::keyClick(tree.get(), Qt::Key_Down);
  EXPECT_EQ(listener.selected.back().first, Path("home/Desktop"));
  // Clicking b again reports it again.
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(b).center());
  EXPECT_EQ(listener.selected.back().first, Path("home/b"));
}

}  // namespace
}  // namespace kolvane
