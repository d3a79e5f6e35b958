/*
 * GUI tests for the help window and the about box, each run against an owner window shown at a
 * fixed 700 by 500 geometry and a RecordingDesktop whose opened list collects the addresses the
 * windows hand to the desktop. The help tests load every shipped page to check titles, style and
 * pictures, then follow every internal link to prove that none is broken and that every page is
 * reachable. Other tests click links to check where they go and the history they leave. The about
 * box tests check its links, its centring on the owner and which actions close it.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFragment>

#include <map>

#include "app/about_box.h"
#include "app/help_window.h"
#include "app/product_info.h"
#include "controls/link_label.h"
#include "res/resource_ids.h"
#include "support/gui_wait.h"
#include "support/modal_script.h"
#include "support/recording_desktop.h"

namespace kolvane {
namespace {

using test::ModalScript;

const QString kHelpFolder = QStringLiteral(":/help");
// The colour help.css gives the page titles: a page shown in it has its style sheet.
const QColor kTitleColour(0x1b, 0x3d, 0x73);

// Relative links resolve against this URL, e.g. "file_names.htm" seen from formats.htm gives
// qrc:/help/file_names.htm.
QUrl PageUrl(const QString& name) { return QUrl(QStringLiteral("qrc:/help/") + name); }

// What a shown page holds: where its links go, the places they can point at, its pictures.
struct PageContents {
  QStringList links;
  QSet<QString> anchors;
  QStringList pictures;
};

// Walks every fragment of every block. An anchor format can carry both an href (a link away) and
// names (places a link can point at), so both are kept. Image fragments give their source names.
PageContents ReadPage(const QTextDocument& document) {
  PageContents page;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat format = it.fragment().charFormat();
      if (format.isAnchor()) {
        // A named anchor with no href is only a target, not a link, so its empty href is skipped.
        if (!format.anchorHref().isEmpty()) page.links << format.anchorHref();
        for (const QString& name : format.anchorNames()) page.anchors.insert(name);
      }
      if (format.isImageFormat()) page.pictures << format.toImageFormat().name();
    }
  }
  return page;
}

// Returns an invalid QColor when the page has no level-1 heading, which then fails the comparison
// with kTitleColour.
QColor TitleColour(const QTextDocument& document) {
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    if (block.blockFormat().headingLevel() == 1) return block.charFormat().foreground().color();
  }
  return {};
}

// Where in the browser's viewport the first link to `href` is drawn.
QPoint LinkPosition(QTextBrowser* browser, const QString& href) {
  const QTextDocument* document = browser->document();
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (fragment.charFormat().anchorHref() != href) continue;
      QTextCursor cursor(browser->document());
      // One past the fragment's start puts the cursor inside the link text, so the centre of
      // cursorRect, in viewport coordinates, falls on the link itself.
      cursor.setPosition(fragment.position() + 1);
      return browser->cursorRect(cursor).center();
    }
  }
  // The test goes on after this failure, and the default point sends the caller's click to the
  // viewport's top-left corner.
  ADD_FAILURE() << "no link to " << href.toStdString();
  return {};
}

class HelpAboutTest : public testing::Test {
 protected:
  // The owner is shown at a known geometry so that the centring tests have a fixed frame to
  // compare with.
  HelpAboutTest() {
    owner.setGeometry(100, 100, 700, 500);
    owner.show();
  }

  test::RecordingDesktop desktop;
  QWidget owner;
};

TEST_F(HelpAboutTest, ShowHelpOpensOneWindowAtTheWelcomePage) {
  HelpWindow* help = ShowHelp(&owner);
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  EXPECT_TRUE(help->isWindow());
  EXPECT_EQ(help->parentWidget(), &owner) << "it goes with the main window, and a modal one does not block it";
  EXPECT_EQ(help->Browser()->source(), HelpWindow::kWelcomePage);
  EXPECT_EQ(help->Browser()->documentTitle(), "Welcome to Kolvane");

  // After moving to another page and closing, ShowHelp must give back the same window at the
  // welcome page, with the earlier page still in its back history.
  help->ShowPage(PageUrl("formats.htm"));
  help->close();
  EXPECT_EQ(ShowHelp(&owner), help) << "one help window";
  EXPECT_TRUE(help->isVisible());
  EXPECT_EQ(help->Browser()->source(), HelpWindow::kWelcomePage);
  EXPECT_TRUE(help->Browser()->isBackwardAvailable());
  help->close();
}

TEST_F(HelpAboutTest, EveryPageIsReachedAndNoLinkIsBroken) {
  HelpWindow window;
  QTextBrowser* browser = window.Browser();
  const QStringList shipped = QDir(kHelpFolder).entryList({"*.htm"}, QDir::Files);
  ASSERT_TRUE(shipped.contains("welcome_to_Sundermoy.htm"));

  std::map<QString, PageContents> pages;
  for (const QString& name : shipped) {
    browser->setSource(PageUrl(name));
    // The source must equal the requested URL, which shows that the page really loaded.
    ASSERT_EQ(browser->source(), PageUrl(name));
    EXPECT_FALSE(browser->documentTitle().isEmpty()) << name.toStdString();
    EXPECT_EQ(TitleColour(*browser->document()), kTitleColour) << name.toStdString() << " is shown without help.css";
    pages[name] = ReadPage(*browser->document());
    for (const QString& picture : pages[name].pictures) {
      // A picture name is resolved against its page's URL, as the browser does when it draws the
      // page.
      const QVariant loaded = browser->loadResource(QTextDocument::ImageResource, PageUrl(name).resolved(picture));
      EXPECT_TRUE(loaded.isValid()) << name.toStdString() << ": picture " << picture.toStdString();
    }
  }

  // The welcome page counts as reached because the window opens there. Every other page must be
  // the target of some link.
  QSet<QString> reached{"welcome_to_Sundermoy.htm"};
  for (const auto& [name, page] : pages) {
    for (const QString& link : page.links) {
      const QUrl target = PageUrl(name).resolved(QUrl(link));
      if (target.scheme() != "qrc") continue;  // addresses for the desktop
      const QString targetName = target.fileName();
      // The test stops here, because pages[targetName] below would otherwise add an empty entry
      // for a missing page.
      ASSERT_TRUE(pages.count(targetName)) << name.toStdString() << " links to a missing " << link.toStdString();
      reached.insert(targetName);
      if (target.hasFragment()) {
        EXPECT_TRUE(pages[targetName].anchors.contains(target.fragment()))
            << name.toStdString() << " links to a missing place " << link.toStdString();
      }
    }
  }
  // Comparing the two sets also reports a page that no link reaches.
  EXPECT_EQ(reached, QSet<QString>(shipped.begin(), shipped.end())) << "a page no link leads to";
}

TEST_F(HelpAboutTest, ClickedLinksGoToPagesOrToTheDesktop) {
  HelpWindow window;
  window.show();
  QTextBrowser* browser = window.Browser();
  window.ShowPage(PageUrl("formats.htm"));
  QWidget* viewport = browser->viewport();

  QTest::mouseClick(viewport, Qt::LeftButton, {}, LinkPosition(browser, "https://imagemagick.org/"));
  EXPECT_EQ(desktop.opened, QStringList{"https://imagemagick.org/"});
  EXPECT_EQ(browser->source(), PageUrl("formats.htm")) << "an outside address does not replace the page";

  QTest::mouseClick(viewport, Qt::LeftButton, {}, LinkPosition(browser, "file_names.htm"));
  EXPECT_EQ(browser->source(), PageUrl("file_names.htm"));
  QTest::mouseClick(viewport, Qt::LeftButton, {}, LinkPosition(browser, "converting.htm#overwrite"));
  EXPECT_EQ(browser->source(), PageUrl("converting.htm#overwrite"));
  // A link with a fragment scrolls to its place, so the scroll bar leaves zero.
  EXPECT_GT(browser->verticalScrollBar()->value(), 0) << "scrolled to the place";

  // Two steps back undo the two page moves. The outside address added no history entry, and it was
  // handed to the desktop only once.
  browser->backward();
  browser->backward();
  EXPECT_EQ(browser->source(), PageUrl("formats.htm"));
  EXPECT_EQ(desktop.opened.size(), 1);
}

TEST_F(HelpAboutTest, AboutBoxShowsTheConfiguredAddressesAsLinks) {
  AboutBox box(&owner);
  const QString page = QString::fromUtf8(product::kPageAddress);
  const QString support = QString::fromUtf8(product::kSupportAddress);
  // The labels show the bare addresses, while the links' targets add "mailto:" for the support
  // address only.
  EXPECT_EQ(qobject_cast<QLabel*>(box.Control(ids::kAboutPageLink))->text(), page);
  EXPECT_EQ(qobject_cast<QLabel*>(box.Control(ids::kAboutSupportLink))->text(), support);
  ASSERT_NE(box.PageLink(), nullptr);
  ASSERT_NE(box.SupportLink(), nullptr);
  EXPECT_EQ(box.PageLink()->Target(), page);
  EXPECT_EQ(box.SupportLink()->Target(), "mailto:" + support);
  EXPECT_TRUE(qobject_cast<QLabel*>(box.Control(ids::kAboutProgramName))->text().contains(product::kVersion));
  const auto* banner = qobject_cast<QLabel*>(box.Control(ids::kAboutBanner));
  ASSERT_FALSE(banner->pixmap().isNull());
  // expandedTo returns the contents size unchanged only when the pixmap fits in both directions.
  // For example, a 300x80 pixmap in 320x90 contents gives 320x90 and passes, while a 330x80 pixmap
  // gives 330x90 and fails.
  EXPECT_TRUE(banner->contentsRect().size().expandedTo(banner->pixmap().size()) == banner->contentsRect().size())
      << "the banner is not cut";

  box.show();
  QTest::mouseClick(box.SupportLink()->Label(), Qt::LeftButton);
  EXPECT_EQ(desktop.opened, QStringList{"mailto:" + support});
  EXPECT_TRUE(box.SupportLink()->Visited());
  EXPECT_FALSE(box.PageLink()->Visited());
}

TEST_F(HelpAboutTest, AboutBoxIsCentredOnItsOwner) {
  AboutBox box(&owner);
  box.show();
  const QPoint offset = box.frameGeometry().center() - owner.frameGeometry().center();
  // A distance of one pixel allows for centres rounded differently.
  EXPECT_LE(offset.manhattanLength(), 1);
}

// A window manager may place a new dialog by its own rules when it first shows it (one put the
// box's centre on the owner's corner): the box is centred again once shown.
TEST_F(HelpAboutTest, AboutBoxIsCentredOnItsOwnerWhereverTheWindowManagerPutIt) {
  AboutBox box(&owner);
  box.show();
  // Puts the box's centre on the owner's top-left corner. EXPECT_EVENTUALLY then waits for the box
  // to be centred again.
  box.move(owner.frameGeometry().topLeft() - QPoint(box.width() / 2, box.height() / 2));
  auto offset = [&] { return (box.frameGeometry().center() - owner.frameGeometry().center()).manhattanLength(); };
  EXPECT_EVENTUALLY(offset() <= 1);
}

// Escape leaves the box open; OK closes it, and so does a close request (the box offers no close
// box, but a window manager may show one all the same).
TEST_F(HelpAboutTest, OkOrACloseRequestClosesTheAboutBoxEscapeDoesNot) {
  for (bool byCloseRequest : {false, true}) {
    bool openAfterEscape = false;
    ModalScript script;
    script.Then([&](QWidget* modal) {
      EXPECT_TRUE(qobject_cast<AboutBox*>(modal));
      QTest::keyClick(modal, Qt::Key_Escape);
      // Visibility is read at once after Escape, before the box is closed by one of the two ways.
      openAfterEscape = modal->isVisible();
      if (byCloseRequest) modal->close();
      else ModalScript::ClickId(ids::kOk)(modal);
    });
    ShowAboutBox(&owner);
    // Zero remaining steps shows that the script step ran against the modal box and that
    // ShowAboutBox returned after it closed.
    EXPECT_EQ(script.Remaining(), 0u);
    EXPECT_TRUE(openAfterEscape) << byCloseRequest;
  }
}

}  // namespace
}  // namespace kolvane
