#include "controls/link_label.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "platform/ui/desktop_services.h"
#include "platform/ui/dialog_builder.h"

namespace kolvane {

namespace {

// The engraved look of disabled text: the shadow copy sits this far up and to the left.
constexpr QPoint kDisabledShadowOffset{-1, -1};

QFont UnderlinedFont(const QLabel* label) {
  const QWidget* parent = label->parentWidget();
  QFont font = parent ? parent->font() : label->font();
  font.setUnderline(true);
  return font;
}

}  // namespace

LinkLabel::LinkLabel(QLabel* label) : QObject(label), label_(label), font_(UnderlinedFont(label)) {
  label_->installEventFilter(this);
  UpdateCursor();
  label_->update();
}

LinkLabel* LinkLabel::Attach(QWidget* dialog, int controlId) {
  auto* label = dialog ? dialog->findChild<QLabel*>(ControlObjectName(controlId)) : nullptr;
  return label ? new LinkLabel(label) : nullptr;
}

void LinkLabel::SetTarget(const QString& target) {
  target_ = target;
  UpdateCursor();
}

bool LinkLabel::eventFilter(QObject* watched, QEvent* event) {
  if (watched != label_) return false;
  switch (event->type()) {
    case QEvent::Paint:
      Paint();
      return true;
    case QEvent::EnabledChange:
      UpdateCursor();
      label_->update();
      return false;
    case QEvent::MouseButtonPress:
      return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && OpenTarget();
    default:
      return false;
  }
}

// The desktop's answer is not looked at: a target that fails to open still counts as visited.
bool LinkLabel::OpenTarget() {
  if (!label_->isEnabled() || !IsLink()) return false;
  Desktop().Open(target_);
  visited_ = true;
  label_->update();
  return true;
}

// The hand shows only where a press would open something.
void LinkLabel::UpdateCursor() {
  if (IsLink() && label_->isEnabled()) {
    label_->setCursor(Qt::PointingHandCursor);
  } else {
    label_->unsetCursor();
  }
}

// The label's own layout: its alignment, wrapped when it wraps.
int LinkLabel::TextFlags() const {
  int flags = static_cast<int>(label_->alignment());
  if (label_->wordWrap()) flags |= Qt::TextWordWrap;
  return flags;
}

void LinkLabel::Paint() {
  QPainter painter(label_);
  painter.setFont(font_);
  const QRect area = label_->contentsRect();
  const QString text = label_->text();
  if (label_->isEnabled()) {
    painter.setPen(TextColour());
    painter.drawText(area, TextFlags(), text);
    return;
  }
  // The platform's button shadow and highlight colours are these palette roles.
  painter.setPen(label_->palette().color(QPalette::Dark));
  painter.drawText(area.translated(kDisabledShadowOffset), TextFlags(), text);
  painter.setPen(label_->palette().color(QPalette::Light));
  painter.drawText(area, TextFlags(), text);
}

}  // namespace kolvane
