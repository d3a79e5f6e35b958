#pragma once
// Turns a dialog's static text (a QLabel) into a link: the text is drawn underlined in the link
// colour, a press of the left button opens the target through the desktop services and turns the
// text to the visited colour for as long as the label lives. The label stays the same QLabel; this
// object filters its events and paints its text, so the window behind shows through.
//
// A label without a target is not a link: it opens nothing and keeps the normal cursor, though it
// is still drawn in the link's style. A disabled label opens nothing either; it is drawn engraved
// (the text in the shadow colour one pixel up and to the left, then in the highlight colour).

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>

class QLabel;
class QWidget;

namespace kolvane {

class LinkLabel : public QObject {
  Q_OBJECT

 public:
  static inline const QColor kLinkColour{0, 0, 238};
  static inline const QColor kVisitedColour{85, 26, 139};

  // Takes over the label and becomes its child, so it lives as long as the label. The font is the
  // label's parent's (the label's own when it has none) with underlining switched on.
  explicit LinkLabel(QLabel* label);

  // Takes over the label with that control id among the dialog's children; nullptr when the
  // dialog has no such label.
  static LinkLabel* Attach(QWidget* dialog, int controlId);

  // The address to open ("https://…", "mailto:…"); an empty target makes the label no link.
  void SetTarget(const QString& target);
  const QString& Target() const { return target_; }
  bool IsLink() const { return !target_.isEmpty(); }
  bool Visited() const { return visited_; }
  // The colour the text is drawn in while the label is enabled.
  QColor TextColour() const { return visited_ ? kVisitedColour : kLinkColour; }
  QLabel* Label() const { return label_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Paint();
  bool OpenTarget();
  void UpdateCursor();
  int TextFlags() const;

  QLabel* label_;
  QFont font_;
  QString target_;
  bool visited_ = false;
};

}  // namespace kolvane
