#pragma once
// Draws items as the style does but gives every item the same size, set by the view's owner, so
// that laying out a view of thousands of rows asks no item for its text or icon. A label under its
// picture (Large Icons) starts at the top of its room, right under the picture, even when it takes
// fewer lines than the room has.

#include <QSize>
#include <QStyledItemDelegate>

namespace kolvane {

class FixedSizeDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void SetItemSize(const QSize& size);
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

 private:
  QSize size_;
};

}  // namespace kolvane
