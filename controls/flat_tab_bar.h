#pragma once
// Tabs drawn as flat buttons: the current tab is a sunken button, the others are plain text on
// the face until the mouse is over them, when they are raised.

#include <QTabBar>

namespace kolvane {

class FlatTabBar : public QTabBar {
  Q_OBJECT

 public:
  explicit FlatTabBar(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  int hovered_ = -1;
};

}  // namespace kolvane
