/*
 * Tests the file list widget on its own, over a temporary folder whose "home" and "desktop"
 * folders are handed to a `ShellNamespace`. The fixture writes files, fills the list with
 * `ShowFolder`, and then reads the model's text, icons and thumbnails cell by cell, or clicks and
 * presses keys in whichever view `SetView` has made current. A recording listener collects every
 * focus report, so tests can count them as well as read them. Selection is read through `Count`
 * and `PathAt`, which report the selected files in list order, and must keep that order across
 * view changes.
 */
#include "browser/file_list.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDate>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListView>
#include <QLocale>
#include <QScrollBar>
#include <QApplication>
#include <QTest>
#include <QTreeView>

#include <ctime>
#include <optional>

#include "browser/browser_listeners.h"
#include "engine/preview/thumbnail_maker.h"
#include "platform/config_paths.h"
#include "res/resource_ids.h"
#include "support/gui_wait.h"
#include "support/test_support.h"

namespace kolvane {
namespace {

namespace fs = std::filesystem;

// Keeps each focused path in arrival order, so a test can check both which files were reported and
// how many times.
class RecordingFileListener : public FileListener {
 public:
  std::vector<std::string> focused;
  void OnFileFocused(const std::string& filePath) override { focused.push_back(filePath); }
};

class FileListTest : public testing::Test {
 protected:
  // Members are built in declaration order: `dir` first, since both the shell and the file names
  // use it, then `shell_`, then `list` over the shell. The third shell entry is left empty. The
  // size and `show` give the views a real layout, so row rectangles and scroll bars have
  // meaningful values.
  FileListTest() : shell_({(dir / "home").string(), (dir / "desktop").string(), {}}), list(shell_) {
    list.SetFileListener(&listener);
    list.resize(500, 300);
    list.show();
  }

  // Creates any missing parent folders and writes one byte by default; only the name decides
  // whether the list takes the file, not its content.
  std::string File(const std::string& name, const std::string& content = "x") {
    fs::create_directories((dir / name).parent_path());
    test::WriteText(dir / name, content);
    return (dir / name).string();
  }
  void Show(const std::string& folder) { list.ShowFolder((dir / folder).string()); }

  QString Text(int row, int column) { return Model().index(row, column).data().toString(); }
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int row = 0; row < Model().rowCount(); ++row) {
      names.push_back(Text(row, FileListModel::NameColumn).toStdString());
    }
    return names;
  }
  FileListModel& Model() { return list.Model(); }
  void ClickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QAbstractItemView* view = list.CurrentView();
    const QRect rect = view->visualRect(Model().index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, rect.center());
  }
  // Reads the selection through the list itself, not through a view, so the result does not depend
  // on which view is shown.
  std::vector<std::string> Selected() {
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < list.Count(); ++i) paths.push_back(list.PathAt(i));
    return paths;
  }

  test::TempDir dir;

 private:
  ShellNamespace shell_;

 protected:
  FileList list;
  RecordingFileListener listener;
};

TEST_F(FileListTest, ListsTheSupportedImagesOnlyInNaturalOrder) {
  for (const char* name : {"photo.JPG", "scan.TIFF", "b.tif", "notes.txt", "movie.jpe", "archive.tar.gz", "README",
                           ".hidden.png", "img10.png", "IMG2.png"}) {
    // Listed by the expected order: the text, archive, README and `.jpe` files, the hidden picture
    // and the two folders with picture names are all left out.
    File("pics/" + std::string(name));
  }
  fs::create_directories(dir / "pics/album.png");
  fs::create_directories(dir / "pics/.thumbs.jpg");
  Show("pics");
  // Case is ignored and digit runs compare as numbers, so IMG2 comes before img10 and b.tif comes
  // first.
  const std::vector<std::string> expected{"b.tif", "IMG2.png", "img10.png", "photo.JPG", "scan.TIFF"};
  EXPECT_EQ(Names(), expected);
  EXPECT_EQ(Model().PathAt(0), (dir / "pics/b.tif").string());

  // A click on a column title does not reorder.
  list.SetView(ids::kViewDetails);
  auto* details = qobject_cast<QTreeView*>(list.CurrentView());
  ASSERT_NE(details, nullptr);
  QTest::mouseClick(details->header()->viewport(), Qt::LeftButton, {},
                    QPoint(details->header()->sectionViewportPosition(0) + 5, 5));
  EXPECT_EQ(Names(), expected);

  // The root shows the images lying on the desktop.
  File("desktop/on desktop.png");
  File("desktop/todo.txt");
  // An empty folder path stands for the root, which lists the pictures on the shell's desktop
  // folder and not the text file beside them.
  list.ShowFolder("");
  EXPECT_EQ(Names(), std::vector<std::string>{"on desktop.png"});
}

// Sets the time zone (a POSIX TZ text) for the life of the object.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    // The previous TZ is saved only if it was set, so the destructor can tell whether to restore
    // it or unset it.
    if (const char* old = std::getenv("TZ")) old_ = old;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  // `tzset` is called after each change so local time conversions see the new zone at once.
  ~ScopedTimeZone() {
    if (old_) ::setenv("TZ", old_->c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
  }

 private:
  std::optional<std::string> old_;
};

void SetModified(const std::string& path, std::time_t when) {
  // Sets access and modification times to the same whole second; flag 0 follows a link to its
  // target.
  const timespec times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST_F(FileListTest, DetailsColumnsGiveSizeTypeAndTheLocalModifiedTime) {
  const std::string huge = File("pics/a huge.tif");
  // The 5000000000-byte size is past 32 bits, and each locale must show it as plain digits with no
  // group separators.
  ASSERT_EQ(::truncate(huge.c_str(), 5'000'000'000LL), 0);  // sparse: takes no room
  // Three hours east of Greenwich, 22:30 universal time is 01:30 the next day and 10:05 is 13:05.
  SetModified(File("pics/b late.png", "12345"), 1704234600);  // 2024-01-02 22:30:00 UTC
  SetModified(File("pics/c morning.png"), 1704189900);        // 2024-01-02 10:05:00 UTC
  const ScopedTimeZone zone("KLV-3");
  const QLocale oldLocale;
  // The C, US English and German locales are each made the default in turn, and the list is filled
  // again so its text is formatted anew.
  for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                                QLocale(QLocale::German, QLocale::Germany)}) {
    QLocale::setDefault(locale);
    Show("pics");
    const std::string name = locale.name().toStdString();
    EXPECT_EQ(Text(0, FileListModel::SizeColumn), "5000000000") << name;
    EXPECT_EQ(Text(1, FileListModel::SizeColumn), "5") << name;
    EXPECT_FALSE(Text(1, FileListModel::TypeColumn).isEmpty()) << name;
    const QString late = Text(1, FileListModel::ModifiedColumn);
    const QString morning = Text(2, FileListModel::ModifiedColumn);
    EXPECT_TRUE(late.startsWith(locale.toString(QDate(2024, 1, 3), QLocale::ShortFormat) + ' ')) << late.toStdString();
    // Only "1:30" is checked, so both "01:30" and "1:30" pass.
    EXPECT_TRUE(late.contains("1:30")) << late.toStdString();
    EXPECT_TRUE(morning.startsWith(locale.toString(QDate(2024, 1, 2), QLocale::ShortFormat) + " 13:05"))
        << morning.toStdString();
    // The time is in 24-hour form in every locale, even US English, so no "PM" appears.
    EXPECT_FALSE(morning.contains("PM")) << morning.toStdString();
    // Date and time are readable in the column, not cut.
    list.SetView(ids::kViewDetails);
    const auto* details = list.findChild<QTreeView*>();
    for (const QString& text : {late, morning}) {
      // Each text must be narrower than the Modified column, measured with the tree's own font.
      EXPECT_LT(details->fontMetrics().horizontalAdvance(text),
                details->header()->sectionSize(FileListModel::ModifiedColumn))
          << text.toStdString();
    }
  }
  QLocale::setDefault(oldLocale);
}

// After the end of a long folder, the next folder is shown from its first file in every view.
TEST_F(FileListTest, ANewFolderStartsAtTheTop) {
  // The numbered names give a known order and more rows than fit, so every view has to scroll.
  for (int i = 0; i < 400; ++i) File("many/" + std::to_string(1000 + i) + ".png");
  for (int i = 0; i < 300; ++i) File("fewer/" + std::to_string(1000 + i) + ".png");
  for (int view : {ids::kViewDetails, ids::kViewList, ids::kViewSmallIcons, ids::kViewLargeIcons}) {
    list.SetView(view);
    Show("many");
    QAbstractItemView* shown = list.CurrentView();
    shown->scrollTo(Model().index(Model().rowCount() - 1, 0));
    QScrollBar* vertical = shown->verticalScrollBar();
    QScrollBar* horizontal = shown->horizontalScrollBar();
    // Scroll position is summed over both bars, because some views move down to the last file and
    // others move sideways.
    ASSERT_GT(vertical->value() + horizontal->value(), 0) << view;
    Show("fewer");
    // Pending events are handled first, so any layout or scroll that runs after the new filling
    // has done its work before the bars are read.
    QApplication::processEvents();
    EXPECT_EQ(vertical->value(), 0) << view;
    EXPECT_EQ(horizontal->value(), 0) << view;
  }
}

TEST_F(FileListTest, ADeletedFileShowsABlankWithoutAnIcon) {
  const std::string gone = File("pics/gone.png");
  File("pics/kept.png");
  Show("pics");
  list.SetView(ids::kViewDetails);
  // Grabbing paints the list, and painting looks each file up, so the cells are filled before they
  // are read.
  list.grab();
  ASSERT_EQ(Text(0, FileListModel::NameColumn), "gone.png");
  ASSERT_FALSE(Model().index(0, 0).data(Qt::DecorationRole).isNull());

  fs::remove(gone);
  list.grab();  // drawing looks the files up again
  // The row of the deleted file stays in the list, but each column shows a single space and has no
  // icon; the next row keeps its text.
  for (int column = 0; column < FileListModel::ColumnCount; ++column) EXPECT_EQ(Text(0, column), " ") << column;
  EXPECT_TRUE(Model().index(0, 0).data(Qt::DecorationRole).isNull());
  EXPECT_EQ(Text(1, FileListModel::NameColumn), "kept.png");
}

TEST_F(FileListTest, ALinkGetsTheOverlay) {
  const std::string photo = File("pics/photo.png");
  fs::create_symlink(photo, dir / "pics/shortcut.png");
  Show("pics");
  ASSERT_EQ(Names(), (std::vector<std::string>{"photo.png", "shortcut.png"}));
  const QIcon plain = Model().index(0, 0).data(Qt::DecorationRole).value<QIcon>();
  const QIcon link = Model().index(1, 0).data(Qt::DecorationRole).value<QIcon>();
  // The link's icon differs from the plain file's icon at both 16 and 32 pixels.
  EXPECT_NE(plain.pixmap(16, 16).toImage(), link.pixmap(16, 16).toImage());
  EXPECT_NE(plain.pixmap(32, 32).toImage(), link.pixmap(32, 32).toImage());
}

TEST_F(FileListTest, TheFocusIsReportedWhenItMovesToAnotherFile) {
  for (const char* name : {"a.png", "b.png", "c.png"}) File("pics/" + std::string(name));
  Show("pics");
  for (int view : {ids::kViewDetails, ids::kViewLargeIcons}) {
    listener.focused.clear();
    list.SetView(view);
    ClickRow(1);
    EXPECT_EQ(listener.focused, std::vector<std::string>{(dir / "pics/b.png").string()}) << view;
    // A Ctrl-click on the current row changes only the selection, and the plain click after it
    // stays on the same file, so neither one adds a report.
    ClickRow(1, Qt::ControlModifier);  // only the selection changes
    ClickRow(1);
    EXPECT_EQ(listener.focused.size(), 1u) << view;
    // Down moves a row in the table; in Large Icons the files flow from left to right, so Right
    // reaches the next file.
    QTest::keyClick(list.CurrentView(), view == ids::kViewDetails ? Qt::Key_Down : Qt::Key_Right);
    EXPECT_EQ(listener.focused.back(), (dir / "pics/c.png").string()) << view;
    EXPECT_EQ(listener.focused.size(), 2u) << view;
  }
  // Filling the list again leaves no current index, so no file is focused until the user picks
  // one.
  Show("pics");  // a new filling focuses nothing
  EXPECT_FALSE(list.Selection()->currentIndex().isValid());
}

TEST_F(FileListTest, TheSelectionIsReadInListOrderWhateverTheView) {
  for (const char* name : {"a.png", "b.png", "c.png", "d.png"}) File("pics/" + std::string(name));
  Show("pics");
  list.SetView(ids::kViewSmallIcons);
  ClickRow(3);
  ClickRow(0, Qt::ControlModifier);
  ClickRow(2, Qt::ControlModifier);
  const std::vector<std::string> expected{(dir / "pics/a.png").string(), (dir / "pics/c.png").string(),
                                          (dir / "pics/d.png").string()};
  EXPECT_EQ(Selected(), expected);
  // An index at or past the number of selected files gives an empty path.
  EXPECT_EQ(list.PathAt(3), "");
  list.SetView(ids::kViewDetails);
  // The selection survives the change of view unchanged and stays in list order.
  EXPECT_EQ(Selected(), expected);
  ClickRow(2, Qt::ControlModifier);
  EXPECT_EQ(Selected(), (std::vector<std::string>{expected[0], expected[2]}));
  // Removing all items leaves a count of 0.
  list.RemoveAllItems();
  EXPECT_EQ(list.Count(), 0u);
}

// Page Down and Page Up move by the rows the pane shows, in every view, also when it shows less than
// two rows of large icons.
TEST_F(FileListTest, PageKeysMoveAPageInEveryView) {
  for (int i = 0; i < 300; ++i) File("many/" + std::to_string(1000 + i) + ".png");
  Show("many");
  // A smaller list is used so that, in Large Icons, the pane shows less than two rows.
  list.resize(500, 200);
  for (int view : {ids::kViewDetails, ids::kViewList, ids::kViewSmallIcons, ids::kViewLargeIcons}) {
    list.SetView(view);
    QAbstractItemView* shown = list.CurrentView();
    shown->setFocus();
    list.Selection()->setCurrentIndex(Model().index(0, 0), QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(shown, Qt::Key_PageDown);
    const int onePage = shown->currentIndex().row();
    EXPECT_GT(onePage, 0) << view;
    QTest::keyClick(shown, Qt::Key_PageDown);
    const int twoPages = shown->currentIndex().row();
    EXPECT_GT(twoPages, onePage) << view;
    QTest::keyClick(shown, Qt::Key_PageUp);
    // Page Up moves back from the row reached by two pages, and the new current row must lie in
    // the visible area.
    EXPECT_LT(shown->currentIndex().row(), twoPages) << view;
    EXPECT_TRUE(shown->viewport()->rect().intersects(shown->visualRect(shown->currentIndex()))) << view;
  }
}

TEST_F(FileListTest, EachViewButtonChoosesItsLayout) {
  // Each case gives the button asked for, the view expected, whether that view is the table, and
  // for list views their mode and flow; the last two cases are ids that match no button, and they
  // fall back to Details.
  const struct {
    int button, shown;
    bool details;
    QListView::ViewMode mode;
    QListView::Flow flow;
  } cases[] = {
      {ids::kViewDetails, ids::kViewDetails, true, {}, {}},
      {ids::kViewList, ids::kViewList, false, QListView::ListMode, QListView::TopToBottom},
      {ids::kViewSmallIcons, ids::kViewSmallIcons, false, QListView::ListMode, QListView::LeftToRight},
      {ids::kViewLargeIcons, ids::kViewLargeIcons, false, QListView::IconMode, QListView::LeftToRight},
      {5, ids::kViewDetails, true, {}, {}},
      {ids::kViewDetails - 1, ids::kViewDetails, true, {}, {}},
  };
  for (const auto& c : cases) {
    list.SetView(c.button);
    EXPECT_EQ(list.CurrentViewButton(), c.shown) << c.button;
    auto* icons = qobject_cast<QListView*>(list.CurrentView());
    EXPECT_EQ(icons == nullptr, c.details) << c.button;
    if (!icons) continue;
    EXPECT_EQ(icons->viewMode(), c.mode) << c.button;
    EXPECT_EQ(icons->flow(), c.flow) << c.button;
    EXPECT_TRUE(icons->isWrapping()) << c.button;
  }
}

// The colour in the middle of a row's icon as the icon view draws it.
QColor IconCentre(FileList& list, int row) {
  // The icon is drawn at the icon view's own size, as it appears on screen, so the centre colour
  // comes from the shown thumbnail.
  const QIcon icon = list.Model().index(row, FileListModel::NameColumn).data(Qt::DecorationRole).value<QIcon>();
  const QImage image = icon.pixmap(list.Icons().iconSize()).toImage();
  return image.pixelColor(image.width() / 2, image.height() / 2);
}

TEST_F(FileListTest, IconViewsShowThumbnailsAndUnreadablePicturesKeepTheirIcons) {
  fs::create_directories(dir / "pics");
  test::WriteImage(Magick::Image(Magick::Geometry(300, 200), Magick::Color("red")), dir / "pics/a.png");
  File("pics/b.jpg", "not a picture");
  // Not decodable either, but a file manager left a valid thumbnail of it.
  File("pics/c.jpg", "not a picture either");
  // A 128×128 opaque blue thumbnail is stored for c.jpg, which cannot be decoded, so a blue centre
  // can only come from the cache.
  const ThumbnailCache cache = DesktopThumbnailCache();
  const SourceFile c = *DescribeSourceFile(dir / "pics/c.jpg");
  ThumbnailImage blue{128, 128, {}};
  for (int i = 0; i < 128 * 128; ++i) blue.rgba.insert(blue.rgba.end(), {0, 0, 255, 255});
  ASSERT_TRUE(cache.Store(c, ThumbnailSize::Normal, blue, 640, 640));

  Show("pics");
  list.SetView(ids::kViewLargeIcons);
  // Thumbnails are made off the window's thread, so the test waits for them; a is decoded into
  // red, and c comes out blue from the cache.
  EXPECT_EVENTUALLY(Model().HasThumbnail(0) && Model().HasThumbnail(2));
  EXPECT_EQ(IconCentre(list, 0), QColor(Qt::red));
  EXPECT_EQ(IconCentre(list, 2), QColor(Qt::blue));
  // b.jpg gets a failure record in the cache and no thumbnail, so it keeps its icon; a.png's
  // Normal-size thumbnail is written to the cache.
  EXPECT_EVENTUALLY(fs::exists(cache.FailurePathOf(*DescribeSourceFile(dir / "pics/b.jpg"))));
  EXPECT_FALSE(Model().HasThumbnail(1));
  EXPECT_TRUE(fs::exists(cache.PathOf(*DescribeSourceFile(dir / "pics/a.png"), ThumbnailSize::Normal)));

  // The table shows the files' icons; Small Icons makes its own smaller thumbnails.
  list.SetView(ids::kViewDetails);
  list.Details().viewport()->repaint();
  // Once Details is shown and painted, the model holds no thumbnail for row 0.
  EXPECT_FALSE(Model().HasThumbnail(0));
  list.SetView(ids::kViewSmallIcons);
  // Small Icons makes thumbnails again for its own size.
  EXPECT_EVENTUALLY(Model().HasThumbnail(0));
}

// In Large Icons a landscape thumbnail stands on its label, not in the middle of its square room.
TEST_F(FileListTest, ALandscapeThumbnailStandsOnItsLabel) {
  fs::create_directories(dir / "pics");
  test::WriteImage(Magick::Image(Magick::Geometry(300, 150), Magick::Color("red")), dir / "pics/wide.png");
  Show("pics");
  list.SetView(ids::kViewLargeIcons);
  ASSERT_EVENTUALLY(Model().HasThumbnail(0));
  QListView& view = list.Icons();
  // Only the item's rectangle is grabbed from the viewport, so every row in the image belongs to
  // this one item.
  const QImage shot = view.viewport()->grab(view.visualRect(Model().index(0, 0))).toImage();
  auto red = [](QColor c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; };
  auto ink = [](QColor c) { return c.lightness() < 100; };
  auto rowHas = [&](int y, auto test) {
    for (int x = 0; x < shot.width(); ++x) {
      if (test(shot.pixelColor(x, y))) return true;
    }
    return false;
  };
  // The last row with strongly red pixels marks the bottom of the picture.
  int pictureBottom = -1;
  for (int y = 0; y < shot.height(); ++y) {
    if (rowHas(y, red)) pictureBottom = y;
  }
  ASSERT_GE(pictureBottom, 0);
  int labelTop = pictureBottom + 1;
  while (labelTop < shot.height() && !rowHas(labelTop, ink)) ++labelTop;
  ASSERT_LT(labelTop, shot.height());
  // No more than 8 pixels separate the picture from its label; a picture centred in its square
  // room would leave a larger gap.
  EXPECT_LE(labelTop - pictureBottom, 8);
}

}  // namespace
}  // namespace kolvane
