#pragma once
// Turns a dialog's single-line edit box into a box for whole numbers. The box stays the same
// QLineEdit (the dialog keeps its pointer and its textChanged connections); this object filters its
// events and puts two arrow buttons inside its right edge. Nothing is filtered while typing: the
// text is read and rewritten as a number within the limits when the box loses the focus or steps.
//
// Input: Ctrl+Up / Ctrl+Down step by Step(); a wheel notch steps by WheelStep() (a Ctrl notch counts
// double); the arrow buttons step by Step() and repeat while held. Every rewrite reaches the
// dialog through the box's textChanged, as typing does (a rewrite that leaves the text as it was
// changes nothing and signals nothing).

#include <QObject>

#include "settings/spin_value.h"

class QAbstractButton;
class QKeyEvent;
class QLineEdit;
class QWheelEvent;

namespace kolvane {

class SpinEdit : public QObject {
  Q_OBJECT

 public:
  // Attaches to `box` and becomes its child, so it lives as long as the box. Limits start at 0..100
  // for both kinds of value, the step at 1 and the wheel step at 5.
  explicit SpinEdit(QLineEdit* box);

  void SetLimits(int minimum, int maximum);         // a value without "%"
  void SetPercentLimits(int minimum, int maximum);  // a value ending in "%"
  void SetStep(int step);
  void SetWheelStep(int wheelStep);
  int StepAmount() const { return step_; }
  int WheelStep() const { return wheelStep_; }

  // Rewrites the text stepped by `amount` (0: correction only). Does nothing when entered again
  // from the text change it causes.
  void Step(int amount);
  // Selects the value (the text but a final "%") and scrolls the caret into view.
  void SelectValue();

  QLineEdit* Box() const { return box_; }
  QAbstractButton* UpButton() const { return up_; }
  QAbstractButton* DownButton() const { return down_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateButtons();
  void PlaceButtons();
  void StepFromButton(int amount);
  bool HandleKey(const QKeyEvent* event);
  bool HandleWheel(const QWheelEvent* event);

  QLineEdit* box_;
  QAbstractButton* up_ = nullptr;
  QAbstractButton* down_ = nullptr;
  SpinRules rules_;
  int step_ = 1;
  int wheelStep_ = 5;
  bool ready_ = true;  // clear while Step() rewrites the text
};

}  // namespace kolvane
