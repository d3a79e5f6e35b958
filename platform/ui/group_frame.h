#pragma once
// A group box drawn as the dialog templates place it: an etched frame whose top line runs through
// the middle of the title's line of text, with the title on it. The style's own group box puts
// the title above the frame and moves the frame down, across the controls placed inside.

#include <QGroupBox>

namespace kolvane {

class GroupFrame : public QGroupBox {
  Q_OBJECT

 public:
  explicit GroupFrame(const QString& title, QWidget* parent = nullptr);

  // The frame's top line, in the box's coordinates: half a line of text below its top edge.
  int TopLineY() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace kolvane
