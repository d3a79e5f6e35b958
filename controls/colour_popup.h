#pragma once
// The colour popup of the drop-down colour button: a small window with two pages, "Palette" (48
// fixed colours) and "System" (the named system colours). ShowColourPopup runs it in a loop of its
// own until a colour is chosen or the popup is cancelled; the caller's windows keep working
// meanwhile.
//
// A choice: Enter or a click on a palette cell or a system colour line (a system colour is taken as
// its value at that moment, never as a reference to it). Enter on the palette without a selected
// cell chooses the colour the popup started with. A cancellation: Esc, a click outside the popup, or
// anything else that closes it. A right-button release on the palette opens the colour dialog in
// place of the popup: its colour, when accepted, is the choice; cancelled, nothing is chosen.

#include <QPointer>
#include <QWidget>

#include "controls/colour_chooser.h"
#include "platform/colour_ref.h"

class QStackedWidget;
class QTabBar;

namespace kolvane {

class ColourPaletteGrid;
class SystemColourList;

struct ColourPopupResult {
  bool chosen = false;
  ColorRef colour = 0;  // the colour chosen; the starting colour when nothing was
};

struct ColourPopupRequest {
  QWidget* owner = nullptr;    // the window the popup belongs to (may be none)
  QPoint position;             // wanted top-left corner, in screen coordinates
  ColorRef colour = 0;         // the starting colour
  ColourChooser chooser;       // the right-click colour dialog; the desktop's when empty
  QWidget* opener = nullptr;   // a press on it only closes the popup (it does not open it again)
};

ColourPopupResult ShowColourPopup(const ColourPopupRequest& request);

class ColourPopup : public QWidget {
  Q_OBJECT

 public:
  enum Page { PalettePage = 0, SystemPage = 1 };

  // A hidden popup; Open shows it.
  ColourPopup(QWidget* owner, ColorRef colour, ColourChooser chooser = {});

  // Moves the popup's top-left corner to `position`; when its bottom would pass the bottom of the
  // screen, it is moved up to end there.
  void Place(const QPoint& position);
  // Shows the popup with the palette page current and focused.
  void Open();
  void ShowPage(int page);
  // Ignores presses on `opener` that close the popup, so they do not open a new one.
  void SetOpener(QWidget* opener) { opener_ = opener; }

  bool Ended() const { return ended_; }
  ColourPopupResult Result() const { return {chosen_, current_}; }
  int CellSize() const { return cellSize_; }

  ColourPaletteGrid& Palette() const { return *palette_; }
  SystemColourList& SystemList() const { return *list_; }
  QTabBar& Tabs() const { return *tabs_; }

 signals:
  // Chosen or cancelled; the popup is hidden by then.
  void ended();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void BuildPages();
  void TakeCell(int cell);
  void TakeSystemColour(int index);
  void OpenColourDialog(int cell);
  void ShowOtherPage();
  void Choose();
  void Cancel();
  void End(bool chosen);

  ColourChooser chooser_;
  ColorRef start_;
  ColorRef current_;
  bool chosen_ = false;
  bool ended_ = false;
  bool handingOver_ = false;  // hidden for the colour dialog: not a cancellation
  int cellSize_;
  QTabBar* tabs_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  ColourPaletteGrid* palette_ = nullptr;
  SystemColourList* list_ = nullptr;
  QPointer<QWidget> opener_;
};

}  // namespace kolvane
