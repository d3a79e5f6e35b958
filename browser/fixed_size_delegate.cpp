/*
 * Gives every item one size that the owner sets, and puts a label that sits under its icon at the
 * top of its room.
 */
#include "browser/fixed_size_delegate.h"

namespace kolvane {

void FixedSizeDelegate::SetItemSize(const QSize& size) {
  if (size == size_) return;
  size_ = size;
  // A signal with an invalid index tells the views that every item's size changed, so they lay all
  // items out again.
  emit sizeHintChanged({});
}

QSize FixedSizeDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const { return size_; }

void FixedSizeDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  if (option->decorationPosition == QStyleOptionViewItem::Top) {
    option->displayAlignment = Qt::AlignHCenter | Qt::AlignTop;
  }
}

}  // namespace kolvane
