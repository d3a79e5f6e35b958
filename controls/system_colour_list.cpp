#include "controls/system_colour_list.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include "platform/ui/system_colours.h"

namespace kolvane {

namespace {

constexpr int kIndexRole = Qt::UserRole;
constexpr int kSwatchMargin = 2;  // pixels between a line's edge and its swatch
constexpr int kTextGap = 2;       // pixels between the swatch area and the name

// A line of height h: the swatch fills the left 2h less a margin, the name follows at the top.
// Selected lines show the highlight colours, the swatch in a light rim and a focus frame.
class SystemColourLineDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    return QSize(option.rect.width(), QFontMetrics(option.font).height());
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const QRect line = option.rect;
    const int h = line.height();
    const QColor colour = SystemColour(index.data(kIndexRole).toInt());
    painter->save();
    painter->fillRect(line, SystemColour(selected ? ColourHighlight : ColourWindow));

    QRect swatch = QRect(line.left(), line.top(), 2 * h, h).adjusted(kSwatchMargin, kSwatchMargin, -kSwatchMargin, -kSwatchMargin);
    painter->fillRect(swatch, selected ? SystemColour(ColourButtonHighlight) : QColor(Qt::black));
    painter->fillRect(swatch.adjusted(1, 1, -1, -1), colour);

    const QRect text = line.adjusted(2 * h + kTextGap, 0, 0, 0);
    painter->setClipRect(text);
    painter->setFont(option.font);
    painter->setPen(SystemColour(selected ? ColourHighlightText : ColourButtonText));
    painter->drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, index.data(Qt::DisplayRole).toString());
    painter->restore();

    if (selected) {
      QStyleOptionFocusRect focus;
      focus.initFrom(option.widget);
      focus.rect = line;
      focus.backgroundColor = SystemColour(ColourHighlight);
      option.widget->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, option.widget);
    }
  }
};

bool IsEnterKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }
bool IsTabKey(int key) { return key == Qt::Key_Tab || key == Qt::Key_Backtab; }

}  // namespace

SystemColourList::SystemColourList(QWidget* parent) : QListWidget(parent) {
  setItemDelegate(new SystemColourLineDelegate(this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformItemSizes(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  for (const SystemColourEntry& entry : SystemColourTable()) {
    auto* line = new QListWidgetItem(SystemColourName(entry), this);
    line->setData(kIndexRole, entry.index);
  }
}

int SystemColourList::SelectedIndex() const {
  const QList<QListWidgetItem*> lines = selectedItems();
  return lines.isEmpty() ? -1 : lines.front()->data(kIndexRole).toInt();
}

void SystemColourList::ChooseSelected() {
  const int index = SelectedIndex();
  if (index >= 0) emit systemColourChosen(index);
}

// Tab (and Shift+Tab) switches pages instead of moving the focus.
bool SystemColourList::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress && IsTabKey(static_cast<QKeyEvent*>(event)->key())) {
    emit otherPageRequested();
    return true;
  }
  return QListWidget::event(event);
}

void SystemColourList::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    emit cancelRequested();
  } else if (IsEnterKey(event->key())) {
    ChooseSelected();
  } else {
    QListWidget::keyPressEvent(event);
  }
}

// The press has selected the line under the pointer (if any); the release takes it.
void SystemColourList::mouseReleaseEvent(QMouseEvent* event) {
  QListWidget::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton) ChooseSelected();
}

}  // namespace kolvane
