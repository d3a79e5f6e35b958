#include <gtest/gtest.h>

#include <QHeaderView>
#include <QListView>
#include <QScrollBar>
#include <QSettings>
#include <QSplitter>
#include <QTreeView>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/main_dialog.h"
#include "browser/browser_pane.h"
#include "browser/file_list.h"
#include "browser/folder_tree.h"
#include "platform/config_paths.h"
#include "platform/ui/dialog_builder.h"
#include "platform/ui/group_frame.h"
#include "res/resource_ids.h"
#include "support/gui_wait.h"
#include "support/test_support.h"

namespace kolvane {
namespace {

namespace fs = std::filesystem;

// The main window's size in pixels when it has the template's size.
QSize TemplateSize() {
  const DialogTemplate main = LoadDialogTemplate("main-129.dlg");
  return DialogUnits(DialogFont()).Size(main.width, main.height);
}

QString Name(const QWidget* control) {
  return control->objectName().isEmpty() ? QString(control->metaObject()->className()) : control->objectName();
}

std::string Describe(const QWidget* control) {
  const QRect r = control->geometry();
  return QString("%1 at %2,%3 %4x%5").arg(Name(control)).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
      .toStdString();
}

// The window's own controls that are shown (not the hidden browser frame, not popups).
std::vector<QWidget*> VisibleControls(QWidget& window) {
  std::vector<QWidget*> shown;
  for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!child->isWindow() && child->isVisibleTo(&window)) shown.push_back(child);
  }
  return shown;
}

// A frame holds the controls inside it, and those that sit on its top line as its title does.
bool Holds(const QWidget* frame, const QRect& control) {
  if (!qobject_cast<const GroupFrame*>(frame)) return false;
  const QRect place = frame->geometry();
  return place.contains(control.center()) && place.left() <= control.left() && control.right() <= place.right() &&
         control.bottom() <= place.bottom();
}

// Every shown control lies inside the window; no two overlap, except a frame and what it holds.
void ExpectNoOverlapsAndNothingOutside(QWidget& window, const std::string& when) {
  const std::vector<QWidget*> shown = VisibleControls(window);
  const QRect inside(QPoint(0, 0), window.size());
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const QRect a = shown[i]->geometry();
    EXPECT_TRUE(inside.contains(a)) << when << ": " << Describe(shown[i]) << " is outside the window";
    for (std::size_t j = i + 1; j < shown.size(); ++j) {
      const QRect b = shown[j]->geometry();
      if (!a.intersects(b)) continue;
      const bool framed = Holds(shown[i], b) || Holds(shown[j], a);
      EXPECT_TRUE(framed) << when << ": " << Describe(shown[i]) << " overlaps " << Describe(shown[j]);
    }
  }
}

class MainWindowSizeTest : public testing::Test {
 protected:
  MainWindowSizeTest() {
    fs::remove(DefaultSettingsPath());
    QSettings().clear();
  }
  ~MainWindowSizeTest() override { QSettings().clear(); }

  static std::unique_ptr<MainDialog> Open() {
    auto window = std::make_unique<MainDialog>();
    window->show();
    return window;
  }
  static void Exit(MainDialog& window) {
    window.reject();
    EXPECT_EQ(window.result(), MainDialog::kExitCode);
  }
  static BrowserPane& Browser(MainDialog& window) { return *window.findChild<BrowserPane*>(); }
  // A folder of small pictures, more than a template-sized list shows in any view.
  fs::path PictureFolder() {
    const fs::path folder = dir / "pictures";
    fs::create_directories(folder);
    const Magick::Image picture = test::MakeGradientImage(40, 30);
    for (int i = 0; i < kPictures; ++i) test::WriteImage(picture, folder / ("photo" + std::to_string(i) + ".png"));
    return folder;
  }
  static constexpr int kPictures = 60;

  test::TempDir dir;
};

// The window can grow, never below the template's size, which is its size at a first start.
TEST_F(MainWindowSizeTest, TheTemplatesSizeIsTheDefaultAndTheSmallest) {
  auto window = Open();
  const QSize smallest = TemplateSize();
  EXPECT_EQ(window->size(), smallest);
  EXPECT_EQ(window->minimumSize(), smallest);
  window->resize(smallest - QSize(100, 80));
  EXPECT_EQ(window->size(), smallest);
  const QSize larger = smallest + QSize(500, 300);
  window->resize(larger);
  EXPECT_EQ(window->size(), larger);
}

// The folder tree and the file list take all the extra size, the list most of its width; the
// controls below keep their distance to the bottom edge, and those on the right side theirs to the
// right edge; only the "Output files" frame widens with the window.
TEST_F(MainWindowSizeTest, TheBrowserTakesTheExtraSizeAndTheRestKeepsItsEdges) {
  auto window = Open();
  const QSize base = window->size();
  BrowserPane& browser = Browser(*window);
  const QRect browserAtBase = browser.geometry();
  const int treeAtBase = browser.Tree().width();
  const int listAtBase = browser.Files().width();
  std::map<QWidget*, QRect> atBase;
  for (QWidget* control : VisibleControls(*window)) atBase[control] = control->geometry();
  ExpectNoOverlapsAndNothingOutside(*window, "at the template's size");

  const std::vector<int> onTheRight = {ids::kFolderChooser, ids::kViewDetails, ids::kViewList,
                                       ids::kViewSmallIcons, ids::kViewLargeIcons, ids::kPreviewBox,
                                       ids::kExploreFilesCheck, ids::kJpegSettingsButton, ids::kConvertButton};
  const struct {
    const char* name;
    QSize extra;
  } cases[] = {
      {"one pixel wider and taller", {1, 1}},
      {"wider", {400, 0}},
      {"taller", {0, 300}},
      {"1400 x 900", QSize(1400, 900) - base},
      {"much larger", {1500, 1000}},
  };
  for (const auto& c : cases) {
    window->resize(base + c.extra);
    ASSERT_EQ(window->size(), base + c.extra) << c.name;
    EXPECT_EQ(browser.geometry(), browserAtBase.adjusted(0, 0, c.extra.width(), c.extra.height())) << c.name;
    const int treeGrowth = browser.Tree().width() - treeAtBase;
    const int listGrowth = browser.Files().width() - listAtBase;
    EXPECT_EQ(treeGrowth + listGrowth, c.extra.width()) << c.name;
    EXPECT_GE(treeGrowth, 0) << c.name;
    EXPECT_GE(listGrowth, 2 * treeGrowth) << c.name;
    EXPECT_EQ(browser.Files().height(), browser.height()) << c.name;

    for (const auto& [control, place] : atBase) {
      if (control == &browser) continue;
      const QRect now = control->geometry();
      if (place.top() > browserAtBase.bottom()) {
        EXPECT_EQ(base.height() - place.top(), window->height() - now.top()) << c.name << ": " << Describe(control);
        EXPECT_EQ(now.height(), place.height()) << c.name << ": " << Describe(control);
      } else {
        EXPECT_EQ(now.top(), place.top()) << c.name << ": " << Describe(control);
      }
    }
    for (int id : onTheRight) {
      const QWidget* control = window->Control(id);
      EXPECT_EQ(window->width() - control->geometry().left(), base.width() - atBase[window->Control(id)].left())
          << c.name << ": " << Describe(control);
    }
    EXPECT_EQ(window->Control(ids::kOutputFilesGroup)->width(),
              atBase[window->Control(ids::kOutputFilesGroup)].width() + c.extra.width())
        << c.name;
    EXPECT_EQ(window->Control(ids::kHelpButton)->x(), atBase[window->Control(ids::kHelpButton)].x()) << c.name;
    ExpectNoOverlapsAndNothingOutside(*window, c.name);
  }
  window->resize(base);
  EXPECT_EQ(browser.Tree().width(), treeAtBase) << "back at the template's size";
}

// A bar the user put somewhere stays where it was put, the list taking most of a resize.
TEST_F(MainWindowSizeTest, AMovedBarKeepsItsPlaceAsTheWindowGrows) {
  auto window = Open();
  BrowserPane& browser = Browser(*window);
  const int treeWidth = browser.Tree().width() / 2;
  browser.setSizes({treeWidth, browser.width() - treeWidth - browser.handleWidth()});
  emit browser.splitterMoved(treeWidth, 1);
  window->resize(window->size() + QSize(400, 0));
  EXPECT_EQ(browser.Tree().width(), treeWidth + 100);
}

TEST_F(MainWindowSizeTest, MaximisedTheWindowFillsTheScreenWithItsControlsLaidOut) {
  auto window = Open();
  const QSize base = window->size();
  const QRect browserAtBase = Browser(*window).geometry();
  const QRect convertAtBase = window->Control(ids::kConvertButton)->geometry();
  window->showMaximized();
  ASSERT_EVENTUALLY(window->isMaximized() && window->width() > base.width());
  const QSize extra = window->size() - base;
  EXPECT_EQ(Browser(*window).geometry(), browserAtBase.adjusted(0, 0, extra.width(), extra.height()));
  EXPECT_EQ(window->Control(ids::kConvertButton)->geometry(), convertAtBase.translated(extra.width(), extra.height()));
  ExpectNoOverlapsAndNothingOutside(*window, "maximised");
}

// The size (and whether it was maximised) is kept with the view state; a view state without a size,
// or with one smaller than the template, opens at the template's size.
TEST_F(MainWindowSizeTest, TheSizeSurvivesARestart) {
  const QSize base = TemplateSize();
  {
    auto window = Open();
    window->resize(base + QSize(300, 200));
    Exit(*window);
  }
  EXPECT_EQ(Open()->size(), base + QSize(300, 200)) << "resized";

  {
    auto window = Open();
    window->resize(base + QSize(100, 50));
    window->showMaximized();
    ASSERT_EVENTUALLY(window->isMaximized());
    Exit(*window);
  }
  {
    auto window = Open();
    EXPECT_EVENTUALLY(window->isMaximized());
    window->showNormal();
    EXPECT_EVENTUALLY_EQ(window->size(), base + QSize(100, 50));
  }

  const struct {
    const char* name;
    QVariant stored;
  } defaults[] = {
      {"only the view stored", QVariant()},
      {"smaller than the template", QSize(200, 100)},
      {"not a size", QString("large")},
  };
  for (const auto& c : defaults) {
    QSettings().clear();
    QSettings().setValue("View", ids::kViewList);
    if (c.stored.isValid()) QSettings().setValue("WindowSize", c.stored);
    auto window = Open();
    EXPECT_EQ(window->size(), base) << c.name;
    EXPECT_FALSE(window->isMaximized()) << c.name;
  }
}

// Larger, the list shows more pictures in Large Icons, and all of Details' columns.
TEST_F(MainWindowSizeTest, ALargerWindowShowsMoreOfTheList) {
  const fs::path folder = PictureFolder();
  auto window = Open();
  window->OpenPaths({folder.string()});
  FileList& list = Browser(*window).Files();
  ASSERT_EVENTUALLY_EQ(list.Model().rowCount(), kPictures);

  auto wholeIconsShown = [&] {
    QListView& icons = list.Icons();
    int shown = 0;
    for (int row = 0; row < list.Model().rowCount(); ++row) {
      if (icons.viewport()->rect().contains(icons.visualRect(list.Model().index(row, 0)))) ++shown;
    }
    return shown;
  };
  auto detailsFit = [&] {
    QTreeView& details = list.Details();
    return details.header()->length() <= details.viewport()->width();
  };

  window->SetView(ids::kViewLargeIcons);
  QCoreApplication::processEvents();
  const int iconsAtBase = wholeIconsShown();
  window->resize(QSize(1400, 900));
  EXPECT_EVENTUALLY(wholeIconsShown() > iconsAtBase);

  window->SetView(ids::kViewDetails);
  EXPECT_EVENTUALLY(detailsFit());
  EXPECT_FALSE(list.Details().horizontalScrollBar()->isVisible());
}

}  // namespace
}  // namespace kolvane
