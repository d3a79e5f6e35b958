#pragma once
// The help window: the help pages compiled into the program (":/help"), shown in a text browser in
// a window of its own. Links between the pages are followed in the window, with Back and Forward;
// other addresses (web pages, "mailto:") are opened through the desktop services.

#include <QUrl>
#include <QWidget>

class QShowEvent;
class QTextBrowser;
class QToolButton;

namespace kolvane {

class HelpWindow : public QWidget {
  Q_OBJECT

 public:
  // The page the help opens at.
  static const QUrl kWelcomePage;

  // A window of its own; with an owner it belongs to the owner's window, so it closes with it and
  // stays usable while that window runs modally.
  explicit HelpWindow(QWidget* owner = nullptr);

  // Shows a page of the help (a "qrc:/help/…" address, possibly with "#anchor").
  void ShowPage(const QUrl& page);
  QTextBrowser* Browser() const { return browser_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QToolButton* AddButton(const QString& text, const QKeySequence& shortcut, const QString& tooltip);
  void FollowLink(const QUrl& link);
  void ShowTitle();

  QTextBrowser* browser_;
  bool placed_ = false;
};

// Opens the help at its welcome page and brings it to the front. There is one help window: made on
// the first call (centred over `owner`'s window), shown again and raised on later calls, where it
// goes back to the welcome page (Back returns to where the reader was). Returns the window.
HelpWindow* ShowHelp(QWidget* owner);

}  // namespace kolvane
