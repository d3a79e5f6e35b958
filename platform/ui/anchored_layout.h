#pragma once
// Lays out the controls of a resizable window built from a template. The template's size is the
// window's smallest; on each axis a control either keeps its place (its distance to the left or top
// edge), moves with the far edge (keeps its distance to the right or bottom edge), or stretches
// (keeps both distances and takes the extra size). A template line says which with its style words:
// "moveright", "movedown", "stretchwide", "stretchtall"; a line without them stays where it is.

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <vector>

#include "platform/dialog_template.h"

class QWidget;

namespace kolvane {

enum class Follow { Stays, Moves, Stretches };

struct Anchors {
  Follow across = Follow::Stays;  // how the control follows the window's width
  Follow down = Follow::Stays;    // and its height
};

// The anchors a template line asks for; stretching wins over moving on the same axis.
Anchors AnchorsOf(const ControlTemplate& control);

// Where a control placed at `place` in the template-sized window goes when the window is `extra`
// larger than the template.
QRect AnchoredPlace(const QRect& place, Anchors anchors, QSize extra);

// Follows the resizes of its window (whose child it is) and moves the controls added to it; a
// control that goes is left out.
class AnchoredLayout : public QObject {
 public:
  // `templateSize` is the window's size the controls' present places were made for.
  AnchoredLayout(QWidget* window, QSize templateSize);

  // Adds `control` at its present place, which is its place at the template size.
  void Add(QWidget* control, Anchors anchors);
  // Adds `control` with the place and anchors of `model`, which is in this layout; the control
  // then covers the model.
  void AddInPlaceOf(QWidget* control, const QWidget* model);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Entry {
    QPointer<QWidget> control;
    QRect place;  // at the template size
    Anchors anchors;
  };

  void Place(const Entry& entry) const;
  QSize Extra() const;

  QWidget* window_;
  QSize templateSize_;
  std::vector<Entry> entries_;
};

}  // namespace kolvane
