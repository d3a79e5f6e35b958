#pragma once
// Draws items as the style does but gives every item the same size, set by the view's owner, so
// that laying out a view of thousands of rows asks no item for its text or icon.

#include <QSize>
#include <QStyledItemDelegate>

namespace kolvane {

class FixedSizeDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void SetItemSize(const QSize& size);
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  QSize size_;
};

}  // namespace kolvane
