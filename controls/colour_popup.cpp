#include "controls/colour_popup.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>
#include <qdrawutil.h>

#include "controls/colour_palette_grid.h"
#include "controls/flat_tab_bar.h"
#include "controls/system_colour_list.h"
#include "platform/ui/dialog_builder.h"
#include "platform/ui/system_colours.h"

namespace kolvane {

namespace {

// Control ids of the popup's children.
constexpr int kPaletteId = 1;
constexpr int kSystemListId = 202;
constexpr int kTabsId = 1000;

constexpr int kTabGap = 2;  // pixels between the tabs and the page below them

QScreen* ScreenFor(const QPoint& position, const QWidget* owner) {
  if (QScreen* screen = QGuiApplication::screenAt(position)) return screen;
  if (owner) return owner->screen();
  return QGuiApplication::primaryScreen();
}

}  // namespace

ColourPopupResult ShowColourPopup(const ColourPopupRequest& request) {
  // On the heap: the owner deletes the popup with itself if it goes while the loop runs.
  QPointer<ColourPopup> popup = new ColourPopup(request.owner, request.colour, request.chooser);
  popup->SetOpener(request.opener);
  popup->Place(request.position);
  QEventLoop loop;
  QObject::connect(popup, &ColourPopup::ended, &loop, &QEventLoop::quit);
  QObject::connect(popup, &QObject::destroyed, &loop, &QEventLoop::quit);
  popup->Open();
  if (popup && !popup->Ended()) loop.exec();
  if (!popup) return {false, request.colour};
  const ColourPopupResult result = popup->Result();
  delete popup;
  return result;
}

ColourPopup::ColourPopup(QWidget* owner, ColorRef colour, ColourChooser chooser)
    : QWidget(owner, Qt::Popup | Qt::FramelessWindowHint),
      chooser_(chooser ? std::move(chooser) : ColourChooser(ChooseColourWithDialog)),
      start_(colour),
      current_(colour),
      cellSize_(PaletteCellSize(DialogFont())) {
  BuildPages();
  palette_->SelectCell(FindPaletteCell(colour));
}

// The tabs over the two pages fill the popup inside its raised frame; each page is 8 x 6 cells.
void ColourPopup::BuildPages() {
  const QFont font = DialogFont();
  tabs_ = new FlatTabBar;
  tabs_->setObjectName(ControlObjectName(kTabsId));
  tabs_->setFont(font);
  tabs_->setDocumentMode(true);  // no frame around the pages
  tabs_->setFocusPolicy(Qt::NoFocus);
  tabs_->addTab(tr("Palette"));
  tabs_->addTab(tr("System"));

  palette_ = new ColourPaletteGrid(cellSize_);
  palette_->setObjectName(ControlObjectName(kPaletteId));
  palette_->setFont(font);
  list_ = new SystemColourList;
  list_->setObjectName(ControlObjectName(kSystemListId));
  list_->setFont(font);
  palette_->setAccessibleName(tr("Palette colours"));
  list_->setAccessibleName(tr("System colours"));

  pages_ = new QStackedWidget;
  pages_->setFixedSize(palette_->size());
  list_->setFixedSize(palette_->size());
  pages_->addWidget(palette_);
  pages_->addWidget(list_);

  auto* layout = new QVBoxLayout(this);
  const int frame = SystemMetric(MetricEdgeWidth) + 1;
  layout->setContentsMargins(frame, frame, frame, frame);
  layout->setSpacing(kTabGap);
  layout->addWidget(tabs_);
  layout->addWidget(pages_);
  setFixedSize(sizeHint());

  connect(tabs_, &QTabBar::currentChanged, this, &ColourPopup::ShowPage);
  connect(palette_, &ColourPaletteGrid::cellTaken, this, &ColourPopup::TakeCell);
  connect(palette_, &ColourPaletteGrid::chooseRequested, this, &ColourPopup::Choose);
  connect(palette_, &ColourPaletteGrid::cancelRequested, this, &ColourPopup::Cancel);
  connect(palette_, &ColourPaletteGrid::otherPageRequested, this, &ColourPopup::ShowOtherPage);
  connect(palette_, &ColourPaletteGrid::colourDialogRequested, this, &ColourPopup::OpenColourDialog);
  connect(list_, &SystemColourList::systemColourChosen, this, &ColourPopup::TakeSystemColour);
  connect(list_, &SystemColourList::cancelRequested, this, &ColourPopup::Cancel);
  connect(list_, &SystemColourList::otherPageRequested, this, &ColourPopup::ShowOtherPage);
}

void ColourPopup::Place(const QPoint& position) {
  QPoint corner = position;
  if (const QScreen* screen = ScreenFor(position, parentWidget())) {
    const QRect area = screen->geometry();
    const int screenBottom = area.y() + area.height();
    if (corner.y() + height() >= screenBottom) corner.setY(screenBottom - height());
  }
  move(corner);
}

void ColourPopup::Open() {
  show();
  raise();
  activateWindow();
  ShowPage(PalettePage);
}

void ColourPopup::ShowPage(int page) {
  tabs_->setCurrentIndex(page);
  pages_->setCurrentIndex(page);
  pages_->currentWidget()->setFocus();
}

void ColourPopup::ShowOtherPage() { ShowPage(tabs_->currentIndex() == PalettePage ? SystemPage : PalettePage); }

void ColourPopup::TakeCell(int cell) {
  current_ = cell == kNoCell ? start_ : PaletteColours()[static_cast<std::size_t>(cell)];
}

// The value the system colour has now: a later change of the desktop's colours changes nothing.
void ColourPopup::TakeSystemColour(int index) {
  current_ = SystemColourRef(index);
  Choose();
}

// The dialog would take the input from the popup and so close it: it takes the popup's place, and
// its answer is the popup's.
void ColourPopup::OpenColourDialog(int cell) {
  const ColorRef start = cell == kNoCell ? current_ : PaletteColours()[static_cast<std::size_t>(cell)];
  handingOver_ = true;
  hide();
  handingOver_ = false;
  const std::optional<ColorRef> picked = chooser_(parentWidget(), start);
  if (!picked) {
    Cancel();
    return;
  }
  current_ = *picked;
  Choose();
}

void ColourPopup::Choose() { End(true); }
void ColourPopup::Cancel() { End(false); }

// Only the first end counts. A cancellation keeps nothing taken on the way (a dragged-over cell).
void ColourPopup::End(bool chosen) {
  if (ended_) return;
  ended_ = true;
  chosen_ = chosen;
  if (!chosen) current_ = start_;
  if (isVisible()) hide();
  emit ended();
}

void ColourPopup::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (!handingOver_) Cancel();
}

// A press outside closes the popup (QWidget's handling of popups) and is then passed on to the
// window under the pointer; not to the opener, which would open a new popup at once.
void ColourPopup::mousePressEvent(QMouseEvent* event) {
  const QPoint global = event->globalPosition().toPoint();
  const bool onOpener = opener_ && opener_->rect().contains(opener_->mapFromGlobal(global));
  if (!rect().contains(event->position().toPoint()) && onOpener) setAttribute(Qt::WA_NoMouseReplay);
  QWidget::mousePressEvent(event);
}

void ColourPopup::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QBrush face(SystemColour(ColourButtonFace));
  qDrawWinPanel(&painter, rect(), palette(), false, &face);
}

}  // namespace kolvane
