// ImageButton's pointer handling: hover tracking with the fade-in, presses on the main and the
// drop-down part, auto-repeat, latching, the re-check of the pointer after a click, the drop-down
// menu and the tooltip.
#include "controls/image_button.h"

#include <QCursor>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStyleHints>
#include <QToolTip>

#include <algorithm>

#include "controls/button_tooltip.h"
#include "controls/check_mouse_pos_event.h"

namespace kolvane {

namespace {

constexpr int kOpaque = 255;
constexpr int kFadeStep = 51;       // 0, 51, 102, 153, 204, then 255
constexpr int kFadeStepMs = 30;
// The keyboard's repeat delay is not among the desktop settings Qt reads: the shortest the
// platform offers.
constexpr int kRepeatDelayMs = 250;
constexpr int kFallbackRepeatIntervalMs = 250;
constexpr int kMillisecondsPerSecond = 1000;

bool OpensDropDown(const QKeyEvent& event) {
  const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
  switch (event.key()) {
    case Qt::Key_Down: return modifiers == Qt::NoModifier || modifiers == Qt::AltModifier;
    case Qt::Key_F4:
    case Qt::Key_Menu: return modifiers == Qt::NoModifier;
    case Qt::Key_F10: return modifiers == Qt::ShiftModifier;
    default: return false;
  }
}

}  // namespace

int ImageButton::RepeatDelayMs() { return kRepeatDelayMs; }

int ImageButton::RepeatIntervalMs() {
  const int rate = QGuiApplication::styleHints()->keyboardAutoRepeatRate();  // repeats per second
  return rate > 0 ? std::max(1, kMillisecondsPerSecond / rate) : kFallbackRepeatIntervalMs;
}

void ImageButton::SetUpInput() {
  fadeTimer_.setInterval(kFadeStepMs);
  connect(&fadeTimer_, &QTimer::timeout, this, &ImageButton::StepFadeIn);
  repeatDelay_.setSingleShot(true);
  connect(&repeatDelay_, &QTimer::timeout, this, &ImageButton::RepeatAfterDelay);
  connect(&repeatTimer_, &QTimer::timeout, this, &ImageButton::RepeatAgain);
}

bool ImageButton::event(QEvent* event) {
  if (event->type() == CheckMousePosEventType()) {
    CheckMousePos();
    return true;
  }
  if (event->type() == QEvent::ToolTip) {
    const QString shown = HasFlag(IBS_TOOLTIP) ? ShownTooltipText(tooltipText_) : QString();
    if (shown.isEmpty()) {
      QToolTip::hideText();
      event->ignore();
    } else {
      QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), shown, this);
    }
    return true;
  }
  return QPushButton::event(event);
}

// --- Hover ----------------------------------------------------------------------------------------

// Qt passes entering and leaving to disabled widgets too; a disabled button takes no mouse input.
void ImageButton::enterEvent(QEnterEvent* event) {
  QPushButton::enterEvent(event);
  if (isEnabled()) PointerAt(HitTest(event->position().toPoint()));
}

void ImageButton::leaveEvent(QEvent* event) {
  QPushButton::leaveEvent(event);
  if (isEnabled()) PointerAt(ButtonPartNone);
}

void ImageButton::mouseMoveEvent(QMouseEvent* event) { PointerAt(HitTest(event->position().toPoint())); }

// Entering fades the hot look in; leaving fades it out and ends the tracking. While a press lasts
// only the hover part follows the pointer; moving between the main and the drop-down part only
// changes the hover part.
void ImageButton::PointerAt(int part) {
  if (menuOpen_ || part == hover_) return;
  if (hover_ == ButtonPartNone && pressed_ == ButtonPartNone) {
    StartFadeIn();
  } else if (part == ButtonPartNone && pressed_ == ButtonPartNone) {
    FadeOut();
    ReleasePointer();
  }
  hover_ = part;
  Redraw();
}

// Only a picture that fades shows the levels, so other buttons turn hot at once.
void ImageButton::StartFadeIn() {
  if (!HasFlag(IBS_FADE)) {
    fade_ = kOpaque;
    return;
  }
  fade_ = 0;
  fadeTimer_.start();
}

void ImageButton::StepFadeIn() {
  fade_ = std::min(kOpaque, fade_ + kFadeStep);
  if (fade_ == kOpaque) fadeTimer_.stop();
  Redraw();
}

// The hot picture goes out through the levels it had reached, each shown at once.
void ImageButton::FadeOut() {
  fadeTimer_.stop();
  if (!HasFlag(IBS_FADE)) return;
  for (int level = kOpaque; level > 0; level -= kFadeStep) {
    if (level > fade_) continue;
    fade_ = level;
    repaint();
  }
}

void ImageButton::ReleasePointer() {
  fadeTimer_.stop();
  repeatDelay_.stop();
  repeatTimer_.stop();
  fade_ = kOpaque;
  hover_ = ButtonPartNone;
  pressed_ = ButtonPartNone;
}

void ImageButton::hideEvent(QHideEvent* event) {
  ReleasePointer();
  QPushButton::hideEvent(event);
}

// After a click: the hot look stays only while the pointer is over the button and the button has
// the focus; otherwise the next move over it starts the hover again.
void ImageButton::CheckMousePos() {
  if (menuOpen_) return;
  hover_ = HitTest(mapFromGlobal(QCursor::pos()));
  if (hover_ == ButtonPartNone || !isEnabled() || !hasFocus()) ReleasePointer();
  Redraw();
}

// --- Presses --------------------------------------------------------------------------------------

void ImageButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || HitTest(event->position().toPoint()) == ButtonPartNone) {
    event->ignore();
    return;
  }
  // The second press of a double click arrives again as the double click itself.
  if (doubleClicks_ && event->flags().testFlag(Qt::MouseEventCreatedDoubleClick)) return;
  PressAt(event->position().toPoint());
}

void ImageButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || pressed_ != ButtonPartMain) {
    event->ignore();
    return;
  }
  ReleaseAt(event->position().toPoint());
}

void ImageButton::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  if (doubleClicks_) {
    DoubleClickAt(event->position().toPoint());
  } else {
    mousePressEvent(event);
  }
}

void ImageButton::PressAt(const QPoint& point) {
  const int part = HitTest(point);
  if (HasFlag(IBS_FOCUS) && (focusPolicy() & Qt::TabFocus)) setFocus(Qt::MouseFocusReason);
  SetHoverAndPressed(part, part);
  if (part == ButtonPartDropDown) {
    OnDropDown();
    return;
  }
  if (HasFlag(IBS_REPEAT)) {
    repeatDelay_.start(RepeatDelayMs());
    OnClick();
  }
}

// A release outside the button does not click; a repeating button has clicked already.
void ImageButton::ReleaseAt(const QPoint& point) {
  pressed_ = ButtonPartNone;
  bool click = false;
  if (HitTest(point) != ButtonPartNone) {
    if (HasFlag(IBS_TOGGLE)) SetFlags(IBS_DOWN, !HasFlag(IBS_DOWN));
    click = !HasFlag(IBS_REPEAT);
  }
  ReleasePointer();
  PostCheckMousePos(this);
  Redraw();
  // Last: a click may open a modal dialog, or close this button's window.
  if (click) OnClick();
}

void ImageButton::DoubleClickAt(const QPoint& point) {
  const bool click = HitTest(point) == ButtonPartMain && !HasFlag(IBS_REPEAT);
  ReleasePointer();
  PostCheckMousePos(this);
  Redraw();
  if (click) OnClick();
}

void ImageButton::RepeatAfterDelay() {
  if (pressed_ != ButtonPartMain) return;
  repeatTimer_.start(RepeatIntervalMs());
  OnClick();
}

void ImageButton::RepeatAgain() {
  if (pressed_ != ButtonPartMain) {
    repeatTimer_.stop();
    return;
  }
  OnClick();
}

void ImageButton::OnClick() { emit clicked(isChecked()); }

// --- Drop-down menu -------------------------------------------------------------------------------

void ImageButton::OnDropDown() {
  if (!menu_) {
    SetHoverAndPressed(ButtonPartNone, ButtonPartNone);
    return;
  }
  menuOpen_ = true;
  menu_->popup(MenuPosition());
  if (!menu_->isVisible()) MenuClosed();  // an empty menu does not open
}

void ImageButton::keyPressEvent(QKeyEvent* event) {
  if (!menu_ || !HasFlag(IBS_DROPDOWN) || !OpensDropDown(*event)) {
    QPushButton::keyPressEvent(event);
    return;
  }
  SetHoverAndPressed(ButtonPartDropDown, ButtonPartDropDown);
  OnDropDown();
  // Opened from the keyboard, the menu starts on its first item, ready for the arrows and Enter.
  if (menu_ && menu_->isVisible() && !menu_->actions().isEmpty()) menu_->setActiveAction(menu_->actions().first());
}

// Under the button: right-aligned with its right edge, or with IBS_MENULEFT from one pixel left of
// its left edge.
QPoint ImageButton::MenuPosition() const {
  const QPoint bottomLeft = mapToGlobal(QPoint(0, height()));
  if (HasFlag(IBS_MENULEFT)) return QPoint(bottomLeft.x() - 1, bottomLeft.y());
  const int right = mapToGlobal(QPoint(width(), 0)).x();
  menu_->ensurePolished();  // its font, and so its width, is settled when it is polished
  return QPoint(right - menu_->sizeHint().width(), bottomLeft.y());
}

void ImageButton::MenuClosed() {
  menuOpen_ = false;
  ReleasePointer();
  Redraw();
}

void ImageButton::MenuChosen(QAction* action) {
  bool numbered = false;
  const int command = action->data().toInt(&numbered);
  if (numbered) emit menuCommand(command);
}

}  // namespace kolvane
