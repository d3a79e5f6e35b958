#include "browser/fixed_size_delegate.h"

namespace kolvane {

void FixedSizeDelegate::SetItemSize(const QSize& size) {
  if (size == size_) return;
  size_ = size;
  emit sizeHintChanged({});
}

QSize FixedSizeDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const { return size_; }

}  // namespace kolvane
