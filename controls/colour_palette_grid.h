#pragma once
// The "Palette" page of the colour popup: 48 fixed colours in 8 columns and 6 rows of square cells.
// It keeps the selected cell and the drag; what a cell means for the popup's colour is told through
// signals. Keys: the arrows move the selection (Left/Right by one, Up/Down by a row, running on
// through row ends, kept within the cells), Enter takes the selected cell, Esc cancels, Tab asks
// for the other page. Mouse: a press on a cell takes it and starts a drag, dragging takes the cell
// under the pointer, a release on a cell chooses it; a right-button release asks for the colour
// dialog.

#include <QWidget>

#include <array>

#include "controls/dib_image.h"
#include "platform/colour_ref.h"

namespace kolvane {

inline constexpr int kPaletteColumns = 8;
inline constexpr int kPaletteRows = 6;
inline constexpr int kPaletteCellCount = kPaletteColumns * kPaletteRows;
inline constexpr int kNoCell = -1;

// Cell i sits in row i / 8 and column i % 8.
const std::array<ColorRef, kPaletteCellCount>& PaletteColours();
// The first cell of that colour, or kNoCell.
int FindPaletteCell(ColorRef colour);

// The side of a cell in pixels for the font the popup uses: with `a` the largest width plus height
// of a system colour name, (a + vertical scroll bar width + 2 window borders) * 5 / 32, rounded.
// The list of the other page, as wide as 8 cells, then shows the longest name beside its swatch.
int PaletteCellSize(const QFont& font);

class ColourPaletteGrid : public QWidget {
  Q_OBJECT

 public:
  // A grid of exactly 8 x 6 cells of `cellSize` pixels.
  ColourPaletteGrid(int cellSize, QWidget* parent = nullptr);

  int CellSize() const { return cellSize_; }
  int SelectedCell() const { return selected_; }
  // Selects the cell (kNoCell for none) and repaints; takes no colour.
  void SelectCell(int cell);
  bool Dragging() const { return dragging_; }

  // The cell under a point of the grid, or kNoCell (nothing outside the grid is a cell).
  int CellAt(const QPoint& point) const;
  // The whole square of a cell, in grid coordinates.
  QRect CellRect(int cell) const;

 signals:
  // The popup's colour becomes the cell's; kNoCell: a drag left every cell, back to the colour the
  // popup started with.
  void cellTaken(int cell);
  // Enter, or a release on a cell at the end of a drag. After cellTaken when there is a cell.
  void chooseRequested();
  void cancelRequested();
  void otherPageRequested();
  // A right-button release, over that cell or kNoCell.
  void colourDialogRequested(int cell);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void MoveSelection(int step);
  void DrawCells(DibImage& image) const;

  int cellSize_;
  int selected_ = kNoCell;
  bool dragging_ = false;
  DibImage buffer_;
};

}  // namespace kolvane
