#include "settings/ui/spin_edit.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>
#include <QWheelEvent>

#include "controls/arrow_button.h"

namespace kolvane {

namespace {

constexpr int kWheelNotch = 120;      // angle delta of one notch, in eighths of a degree
constexpr int kCtrlWheelNotch = 60;   // with Ctrl held a notch counts double
constexpr int kUpButtonId = 10000;
constexpr int kDownButtonId = 10001;
// A held arrow button keeps stepping (IBS_REPEAT): the first step comes with the press.
constexpr ButtonFlags kArrowButtonFlags = IBS_REPEAT | IBS_ALWAYSHOT | IBS_GRADIENT | IBS_IMAGE;

// The one place that decides what an arrow button is.
QAbstractButton* MakeArrowButton(bool up, QWidget* box) {
  // The caption is not drawn; a screen reader reads it.
  if (up) return ArrowButton::Create(SpinEdit::tr("Up"), box, kUpButtonId, kArrowButtonFlags | IBS_UPARROW);
  return ArrowButton::Create(SpinEdit::tr("Dn"), box, kDownButtonId, kArrowButtonFlags | IBS_DOWNARROW);
}

bool IsCtrlHeld(Qt::KeyboardModifiers modifiers) { return modifiers.testFlag(Qt::ControlModifier); }

}  // namespace

SpinEdit::SpinEdit(QLineEdit* box) : QObject(box), box_(box) {
  CreateButtons();
  box_->installEventFilter(this);
}

void SpinEdit::SetLimits(int minimum, int maximum) { rules_.absolute = {minimum, maximum}; }
void SpinEdit::SetPercentLimits(int minimum, int maximum) { rules_.percent = {minimum, maximum}; }
void SpinEdit::SetStep(int step) { step_ = step; }
void SpinEdit::SetWheelStep(int wheelStep) { wheelStep_ = wheelStep; }

void SpinEdit::CreateButtons() {
  up_ = MakeArrowButton(true, box_);
  down_ = MakeArrowButton(false, box_);
  connect(up_, &QAbstractButton::clicked, this, [this] { StepFromButton(step_); });
  connect(down_, &QAbstractButton::clicked, this, [this] { StepFromButton(-step_); });
  up_->setEnabled(box_->isEnabled());
  down_->setEnabled(box_->isEnabled());
  PlaceButtons();
}

// Both buttons take the columns r - w - 1 .. r - 1 of the box's inside (within its frame), w being
// the width of a scroll bar; the up button the upper half of the rows, the down button the rest.
void SpinEdit::PlaceButtons() {
  const int frame = box_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box_);
  const QRect inside = box_->rect().adjusted(frame, frame, -frame, -frame);
  const int w = box_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, box_);
  const int left = inside.right() - w;  // inside.right() is the last column, r - 1
  const int upRows = inside.height() / 2;
  up_->setGeometry(left, inside.top(), w + 1, upRows);
  down_->setGeometry(left, inside.top() + upRows, w + 1, inside.height() - upRows);
  const QMargins margins = box_->textMargins();
  box_->setTextMargins(margins.left(), margins.top(), w + 1, margins.bottom());
}

void SpinEdit::Step(int amount) {
  if (!ready_) return;
  ready_ = false;
  const QByteArray text = box_->text().toUtf8();
  const std::string stepped = SteppedSpinText(std::string_view(text.constData(), text.size()), amount, rules_);
  box_->setText(QString::fromStdString(stepped));
  ready_ = true;
}

void SpinEdit::SelectValue() {
  const QString text = box_->text();
  box_->setSelection(0, text.size() - (text.endsWith(QLatin1Char(kPercentSign)) ? 1 : 0));
}

void SpinEdit::StepFromButton(int amount) {
  Step(amount);
  SelectValue();
  box_->setFocus(Qt::OtherFocusReason);
}

bool SpinEdit::HandleKey(const QKeyEvent* event) {
  if (!IsCtrlHeld(event->modifiers())) return false;
  int amount = 0;
  if (event->key() == Qt::Key_Up) {
    amount = step_;
  } else if (event->key() == Qt::Key_Down) {
    amount = -step_;
  } else {
    return false;
  }
  Step(amount);
  SelectValue();
  return true;
}

bool SpinEdit::HandleWheel(const QWheelEvent* event) {
  const QPoint delta = event->angleDelta();
  if (delta.y() == 0 && delta.x() != 0) return false;  // a sideways wheel is not ours
  const int notch = IsCtrlHeld(event->modifiers()) ? kCtrlWheelNotch : kWheelNotch;
  const int notches = delta.y() / notch;  // truncates toward zero
  Step(notches * wheelStep_);
  SelectValue();
  return true;
}

bool SpinEdit::eventFilter(QObject* watched, QEvent* event) {
  // A box being destroyed still gets its focus-out, but is no longer a QLineEdit by then: there is
  // nothing left to correct, and no one to tell.
  if (watched != box_ || !qobject_cast<QLineEdit*>(watched)) return false;
  switch (event->type()) {
    case QEvent::FocusOut:
      Step(0);
      return false;
    case QEvent::EnabledChange:
      up_->setEnabled(box_->isEnabled());
      down_->setEnabled(box_->isEnabled());
      return false;
    case QEvent::Resize:
    case QEvent::StyleChange:
      PlaceButtons();
      return false;
    case QEvent::KeyPress:
      return HandleKey(static_cast<QKeyEvent*>(event));
    case QEvent::Wheel:
      return HandleWheel(static_cast<QWheelEvent*>(event));
    default:
      return false;
  }
}

}  // namespace kolvane
