#pragma once
// The "System" page of the colour popup: one line per named system colour (the 25 of
// platform/ui/system_colours.h, in index order), each a swatch of the colour as it is now beside
// its name. Enter or a mouse release with a line selected chooses that colour, Esc cancels, Tab
// asks for the other page.

#include <QListWidget>

namespace kolvane {

class SystemColourList : public QListWidget {
  Q_OBJECT

 public:
  explicit SystemColourList(QWidget* parent = nullptr);

  // The system colour index of the selected line, or -1.
  int SelectedIndex() const;

 signals:
  // The system colour index of the line taken; the popup stores the colour's present value.
  void systemColourChosen(int index);
  void cancelRequested();
  void otherPageRequested();

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void ChooseSelected();
};

}  // namespace kolvane
