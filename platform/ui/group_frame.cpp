#include "platform/ui/group_frame.h"

#include <QPainter>
#include <QStyle>

namespace kolvane {

namespace {

// The gap between the frame's left edge and the title, and around the title, in average
// character widths of the box's font.
constexpr double kTitleIndentChars = 1.0;
constexpr double kTitleGapChars = 0.25;

}  // namespace

GroupFrame::GroupFrame(const QString& title, QWidget* parent) : QGroupBox(title, parent) {
  setFocusPolicy(Qt::NoFocus);
}

int GroupFrame::TopLineY() const { return fontMetrics().height() / 2; }

void GroupFrame::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  const QFontMetrics metrics = fontMetrics();
  const int top = TopLineY();
  const int right = width() - 1, bottom = height() - 1;

  // The title's room on the top line; the line is not drawn there.
  const int indent = static_cast<int>(metrics.averageCharWidth() * kTitleIndentChars);
  const int gap = static_cast<int>(metrics.averageCharWidth() * kTitleGapChars);
  const QString text = title();
  const int textWidth = text.isEmpty() ? 0 : metrics.horizontalAdvance(text);
  const QRect titleRoom(indent, 0, text.isEmpty() ? 0 : textWidth + 2 * gap, metrics.height());

  // Etched: a shadow line with a light line beside it, all round.
  const QPen shadow(palette().color(QPalette::Dark)), light(palette().color(QPalette::Light));
  auto topLine = [&](int y) {
    if (titleRoom.width() == 0) {
      painter.drawLine(0, y, right, y);
      return;
    }
    painter.drawLine(0, y, titleRoom.left() - 1, y);
    painter.drawLine(titleRoom.right() + 1, y, right, y);
  };
  painter.setPen(shadow);
  topLine(top);
  painter.drawLine(0, top, 0, bottom - 1);
  painter.drawLine(right - 1, top, right - 1, bottom - 1);
  painter.drawLine(0, bottom - 1, right - 1, bottom - 1);
  painter.setPen(light);
  topLine(top + 1);
  painter.drawLine(1, top + 1, 1, bottom - 2);
  painter.drawLine(right, top, right, bottom);
  painter.drawLine(0, bottom, right, bottom);

  if (!text.isEmpty()) {
    style()->drawItemText(&painter, titleRoom, Qt::AlignCenter | Qt::TextShowMnemonic, palette(), isEnabled(), text,
                          QPalette::WindowText);
  }
}

}  // namespace kolvane
