/*
 * Builds a top-level window holding a text browser and Contents, Back and Forward tool buttons.
 * The browser's own link following is turned off, so every clicked link goes through FollowLink,
 * which keeps help pages in the window and hands other addresses to the desktop. Back and Forward
 * start disabled and follow the browser's history-availability signals. The window title follows
 * each page's document title. ShowHelp keeps the single window in a QPointer, so a window that has
 * been deleted, for example together with its owner's window, is made again on the next call.
 */
#include "app/help_window.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QPointer>
#include <QShortcut>
#include <QStyle>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/window_helpers.h"
#include "platform/ui/desktop_services.h"

namespace kolvane {

namespace {

const QString kHelpScheme = QStringLiteral("qrc");
constexpr QSize kFirstSize{680, 620};
constexpr int kMargin = 4;

}  // namespace

const QUrl HelpWindow::kWelcomePage{QStringLiteral("qrc:/help/welcome_to_Sundermoy.htm")};

HelpWindow::HelpWindow(QWidget* owner)
    : QWidget(owner ? owner->window() : nullptr, Qt::Window), browser_(new QTextBrowser(this)) {
  setWindowTitle(tr("Kolvane Help"));
  browser_->setOpenLinks(false);  // FollowLink decides where each link goes
  browser_->setAccessibleName(tr("Help page"));

  auto* contents = AddButton(tr("Contents"), QKeySequence(Qt::ALT | Qt::Key_Home), tr("Contents (Alt+Home)"));
  auto* back = AddButton(tr("Back"), QKeySequence::Back, tr("Back (Alt+Left)"));
  auto* forward = AddButton(tr("Forward"), QKeySequence::Forward, tr("Forward (Alt+Right)"));
  back->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
  forward->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
  back->setEnabled(false);
  forward->setEnabled(false);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(contents);
  buttons->addWidget(back);
  buttons->addWidget(forward);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
  layout->addLayout(buttons);
  layout->addWidget(browser_);

  connect(contents, &QToolButton::clicked, this, [this] { ShowPage(kWelcomePage); });
  connect(back, &QToolButton::clicked, browser_, &QTextBrowser::backward);
  connect(forward, &QToolButton::clicked, browser_, &QTextBrowser::forward);
  connect(browser_, &QTextBrowser::backwardAvailable, back, &QToolButton::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward, &QToolButton::setEnabled);
  connect(browser_, &QTextBrowser::anchorClicked, this, &HelpWindow::FollowLink);
  connect(browser_, &QTextBrowser::sourceChanged, this, &HelpWindow::ShowTitle);
  // Escape only closes the window and does not delete it, so ShowHelp can show the same window
  // again later.
  connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);
  resize(kFirstSize);
}

QToolButton* HelpWindow::AddButton(const QString& text, const QKeySequence& shortcut, const QString& tooltip) {
  auto* button = new QToolButton(this);
  button->setText(text);
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->setAutoRaise(true);
  button->setShortcut(shortcut);
  button->setToolTip(tooltip);
  return button;
}

// Placed when first shown, once the window's frame is known: before, its size lacks the frame.
void HelpWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (placed_) return;
  placed_ = true;
  CentreOnFirstShow(this, parentWidget());
}

void HelpWindow::ShowPage(const QUrl& page) { browser_->setSource(page); }

// Pages of the help, and places in them, stay in the window; anything else belongs to the desktop.
void HelpWindow::FollowLink(const QUrl& link) {
  // A relative link is resolved against the page being shown, so "b.htm#x" clicked on
  // "qrc:/help/a.htm" becomes "qrc:/help/b.htm#x" and stays in the window.
  const QUrl target = browser_->source().resolved(link);
  if (target.scheme() == kHelpScheme) {
    ShowPage(target);
  } else {
    Desktop().Open(link.toString());
  }
}

void HelpWindow::ShowTitle() {
  const QString page = browser_->documentTitle();
  // A page with no title gets the bare window name, with no colon.
  setWindowTitle(page.isEmpty() ? tr("Kolvane Help") : tr("Kolvane Help: %1").arg(page));
}

HelpWindow* ShowHelp(QWidget* owner) {
  // The static pointer turns null by itself once the window is deleted.
  static QPointer<HelpWindow> window;
  if (!window) {
    window = new HelpWindow(owner);
  }
  // Each call goes back to the welcome page, even when the window already exists.
  window->ShowPage(HelpWindow::kWelcomePage);
  window->show();
  window->raise();
  window->activateWindow();
  return window;
}

}  // namespace kolvane
