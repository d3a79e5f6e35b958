/*
 * Holds the fixed 48-colour palette and the grid widget that shows it and picks from it. Selection
 * and drag state live in the widget; key and mouse handlers change them through SelectCell and
 * report what they mean through signals, leaving colour changes to the popup. Painting goes
 * through an off-screen 24-bit buffer that is redrawn whole each time, sized to the fixed widget.
 */
#include "controls/colour_palette_grid.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "controls/bitmap_effects.h"
#include "controls/dib_qimage.h"
#include "platform/ui/system_colours.h"

namespace kolvane {

namespace {

constexpr ColorRef Rgb(unsigned red, unsigned green, unsigned blue) { return MakeColorRef(red, green, blue); }

constexpr std::array<ColorRef, kPaletteCellCount> kPalette = {
    Rgb(0, 0, 0),       Rgb(64, 0, 0),      Rgb(128, 64, 64),   Rgb(64, 64, 0),
    Rgb(0, 64, 0),      Rgb(0, 64, 64),     Rgb(0, 0, 64),      Rgb(64, 0, 64),
    Rgb(64, 64, 64),    Rgb(128, 0, 0),     Rgb(128, 64, 0),    Rgb(128, 128, 0),
    Rgb(0, 128, 0),     Rgb(0, 128, 128),   Rgb(0, 0, 128),     Rgb(128, 0, 128),
    Rgb(128, 128, 128), Rgb(192, 0, 0),     Rgb(192, 64, 0),    Rgb(192, 192, 0),
    Rgb(0, 192, 0),     Rgb(0, 192, 192),   Rgb(0, 0, 192),     Rgb(192, 0, 192),
    Rgb(192, 192, 192), Rgb(255, 0, 0),     Rgb(255, 128, 0),   Rgb(255, 255, 0),
    Rgb(0, 255, 0),     Rgb(0, 255, 255),   Rgb(0, 0, 255),     Rgb(255, 0, 255),
    Rgb(224, 224, 224), Rgb(255, 128, 128), Rgb(255, 192, 128), Rgb(255, 255, 128),
    Rgb(128, 255, 128), Rgb(128, 255, 255), Rgb(128, 128, 255), Rgb(255, 128, 255),
    Rgb(255, 255, 255), Rgb(255, 192, 192), Rgb(255, 224, 192), Rgb(255, 255, 192),
    Rgb(192, 255, 192), Rgb(192, 255, 255), Rgb(192, 192, 255), Rgb(255, 192, 255),
};

constexpr ColorRef kBlack = Rgb(0, 0, 0);
constexpr int kSwatchInset = 3;  // pixels between a cell's square and its colour swatch

DibRect Shrunk(const DibRect& rect, int by) {
  return {rect.left + by, rect.top + by, rect.right - by, rect.bottom - by};
}

// QRect's right() and bottom() are the last pixels, matching DibRect's inclusive edges.
DibRect ToDibRect(const QRect& rect) { return {rect.left(), rect.top(), rect.right(), rect.bottom()}; }

bool IsEnterKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }
bool IsTabKey(int key) { return key == Qt::Key_Tab || key == Qt::Key_Backtab; }

}  // namespace

const std::array<ColorRef, kPaletteCellCount>& PaletteColours() { return kPalette; }

// Only an exact ColorRef match counts; a colour close to a cell gives kNoCell.
int FindPaletteCell(ColorRef colour) {
  const auto found = std::find(kPalette.begin(), kPalette.end(), colour);
  return found == kPalette.end() ? kNoCell : static_cast<int>(found - kPalette.begin());
}

int PaletteCellSize(const QFont& font) {
  const QFontMetrics metrics(font);
  int widest = 0;
  for (const SystemColourEntry& entry : SystemColourTable()) {
    widest = std::max(widest, metrics.horizontalAdvance(SystemColourName(entry)) + metrics.height());
  }
  const int span = widest + SystemMetric(MetricVScrollWidth) + 2 * SystemMetric(MetricBorderWidth);
  // Adding 16 before dividing rounds span * 5 / 32 to the nearest: a span of 205 gives 1041 / 32 =
  // 32, and 200 gives 1016 / 32 = 31.
  return (span * 5 + 16) / 32;
}

ColourPaletteGrid::ColourPaletteGrid(int cellSize, QWidget* parent)
    : QWidget(parent), cellSize_(std::max(1, cellSize)) {
  setFixedSize(kPaletteColumns * cellSize_, kPaletteRows * cellSize_);
  setAttribute(Qt::WA_OpaquePaintEvent);  // every pixel comes from the off-screen picture
  setFocusPolicy(Qt::StrongFocus);
}

void ColourPaletteGrid::SelectCell(int cell) {
  // Out-of-range cells become kNoCell rather than being clamped.
  selected_ = (cell >= 0 && cell < kPaletteCellCount) ? cell : kNoCell;
  update();
}

// A point left of or above the grid is outside, although a division truncating toward zero would
// put it in the first column or row.
int ColourPaletteGrid::CellAt(const QPoint& point) const {
  if (point.x() < 0 || point.y() < 0) return kNoCell;
  const int column = point.x() / cellSize_;
  const int row = point.y() / cellSize_;
  if (column >= kPaletteColumns || row >= kPaletteRows) return kNoCell;
  // With 20-pixel cells, (45, 30) is column 2, row 1, cell 10.
  return column + kPaletteColumns * row;
}

QRect ColourPaletteGrid::CellRect(int cell) const {
  return QRect((cell % kPaletteColumns) * cellSize_, (cell / kPaletteColumns) * cellSize_, cellSize_, cellSize_);
}

// From no selection, Right gives the first cell and Down the last of the first row.
void ColourPaletteGrid::MoveSelection(int step) {
  // The selection runs through row ends, so Left from cell 8 gives 7; at the ends it stops, so Up
  // from 3 gives 0 and Right from 47 stays at 47.
  SelectCell(std::clamp(selected_ + step, 0, kPaletteCellCount - 1));
}

// Tab (and Shift+Tab) switches pages instead of moving the focus.
bool ColourPaletteGrid::event(QEvent* event) {
  // QWidget::event would use Tab to move the focus before keyPressEvent saw it, so it is taken
  // here.
  if (event->type() == QEvent::KeyPress && IsTabKey(static_cast<QKeyEvent*>(event)->key())) {
    emit otherPageRequested();
    return true;
  }
  return QWidget::event(event);
}

void ColourPaletteGrid::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key == Qt::Key_Escape) {
    emit cancelRequested();
  } else if (IsEnterKey(key)) {
    // Enter asks to choose even with nothing selected; only then is no cell taken.
    if (selected_ != kNoCell) emit cellTaken(selected_);
    emit chooseRequested();
  } else if (key == Qt::Key_Left) {
    MoveSelection(-1);
  } else if (key == Qt::Key_Right) {
    MoveSelection(1);
  } else if (key == Qt::Key_Up) {
    MoveSelection(-kPaletteColumns);
  } else if (key == Qt::Key_Down) {
    MoveSelection(kPaletteColumns);
  } else {
    QWidget::keyPressEvent(event);
  }
}

void ColourPaletteGrid::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const int cell = CellAt(event->position().toPoint());
  SelectCell(cell);
  // A press outside every cell clears the selection and starts no drag.
  if (cell == kNoCell) return;
  dragging_ = true;  // the widget keeps the mouse until the release
  emit cellTaken(cell);
}

void ColourPaletteGrid::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return;
  const int cell = CellAt(event->position().toPoint());
  // Only a change of cell is reported: leaving the grid emits kNoCell once, and coming back onto a
  // cell emits that cell again.
  if (cell == selected_) return;
  SelectCell(cell);
  emit cellTaken(cell);
}

// A release outside every cell leaves the popup open.
void ColourPaletteGrid::mouseReleaseEvent(QMouseEvent* event) {
  const int cell = CellAt(event->position().toPoint());
  // A right release asks for the dialog whether or not a left drag is under way, and leaves that
  // drag going.
  if (event->button() == Qt::RightButton) {
    emit colourDialogRequested(cell);
    return;
  }
  if (event->button() != Qt::LeftButton) return;
  const bool wasDragging = dragging_;
  dragging_ = false;
  // A left release without a drag that began on a cell chooses nothing.
  if (!wasDragging || cell == kNoCell) return;
  emit cellTaken(cell);
  emit chooseRequested();
}

void ColourPaletteGrid::paintEvent(QPaintEvent*) {
  // The buffer is remade only when its size no longer matches the widget, normally just on the
  // first paint since the size is fixed; a failed allocation paints nothing.
  if (GetBitmapSize(buffer_) != DibSize{width(), height()}) buffer_ = CreateDib24(width(), height());
  if (!buffer_) return;
  DrawCells(buffer_);
  QPainter(this).drawImage(0, 0, WrapDib(buffer_));
}

// Each cell: its colour inside a black outline, 3 pixels in from the square; the selected cell's
// whole square also gets a sunken edge.
void ColourPaletteGrid::DrawCells(DibImage& image) const {
  FillDibRect(image, SystemColourRef(ColourButtonFace));
  for (int cell = 0; cell < kPaletteCellCount; ++cell) {
    const DibRect square = ToDibRect(CellRect(cell));
    DrawDibFrame(image, Shrunk(square, kSwatchInset), kPalette[static_cast<std::size_t>(cell)], kBlack, kBlack, 1);
  }
  if (selected_ == kNoCell) return;
  const DibRect square = ToDibRect(CellRect(selected_));
  // Two rings make a two-pixel sunken edge on the square's outer pixels, clear of the swatch frame
  // 3 pixels in.
  DrawDibFrame(image, square, kNoFill, SystemColourRef(ColourButtonShadow), SystemColourRef(ColourButtonHighlight), 1);
  DrawDibFrame(image, Shrunk(square, 1), kNoFill, SystemColourRef(Colour3DDarkShadow), SystemColourRef(Colour3DLight), 1);
}

}  // namespace kolvane
