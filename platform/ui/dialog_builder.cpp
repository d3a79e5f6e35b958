/*
 * Turns a parsed dialog template into live widgets on a window. BuildDialog first makes a
 * translated copy of the template, then sets one dialog font on the window and derives DialogUnits
 * from it, so every rectangle converted from template units matches the text drawn. Each control
 * becomes a widget through MakeWidget (or the caller's button factory), is placed by PlaceOf, is
 * registered with the anchored layout when the window is resizable, and is filed by id. Once all
 * exist, frames are lowered, then SetBuddies and PairCaptions link captions to controls; both
 * index the widget list, which holds one widget per control in template order.
 */
#include "platform/ui/dialog_builder.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QtGlobal>

#include <cmath>
#include <cstdlib>

#include "platform/ui/group_frame.h"

namespace kolvane {

namespace {

constexpr int kDialogPointSize = 8;
// Four horizontal units per average character and eight vertical units per line, so a control 4
// wide and 8 tall holds one character.
constexpr double kCharWidthsPerUnit = 4.0;
constexpr double kCharHeightsPerUnit = 8.0;

// Text stays top-aligned; the "center" and "right" styles choose the horizontal alignment, and
// "right" wins when both are given because it is tested last.
QWidget* MakeLabel(const ControlTemplate& c, QWidget* parent) {
  auto* label = new QLabel(QString::fromUtf8(c.text.c_str()), parent);
  Qt::Alignment horizontal = Qt::AlignLeft;
  if (c.Has("center")) horizontal = Qt::AlignHCenter;
  if (c.Has("right")) horizontal = Qt::AlignRight;
  label->setAlignment(horizontal | Qt::AlignTop);
  label->setWordWrap(c.height >= 16);  // two lines of text fit
  return label;
}

QWidget* MakePicture(const ControlTemplate&, QWidget* parent) {
  auto* picture = new QLabel(parent);
  picture->setAlignment(Qt::AlignCenter);
  return picture;
}

QWidget* MakeEdit(const ControlTemplate& c, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  if (c.Has("right")) edit->setAlignment(Qt::AlignRight);
  return edit;
}

QWidget* MakeSlider(const ControlTemplate& c, QWidget* parent) {
  auto* slider = new QSlider(Qt::Horizontal, parent);
  // "noticks" wins over "tickstop"; with neither style, ticks go below.
  slider->setTickPosition(c.Has("noticks") ? QSlider::NoTicks
                                           : (c.Has("tickstop") ? QSlider::TicksAbove : QSlider::TicksBelow));
  return slider;
}

QWidget* MakeGroupBox(const ControlTemplate& c, QWidget* parent) {
  return new GroupFrame(QString::fromUtf8(c.text.c_str()), parent);
}

QWidget* MakeEtchedLine(const ControlTemplate& c, QWidget* parent) {
  auto* line = new QFrame(parent);
  // A template line is vertical when it is no wider than tall, so a square one, such as 1 by 1, is
  // vertical too.
  line->setFrameShape(c.width <= c.height ? QFrame::VLine : QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

QWidget* MakeProgressBar(const ControlTemplate&, QWidget* parent) {
  auto* bar = new QProgressBar(parent);
  bar->setTextVisible(false);
  return bar;
}

QWidget* MakePlainButton(const ControlTemplate& c, QWidget* parent) {
  auto* button = new QPushButton(QString::fromUtf8(c.text.c_str()), parent);
  // Without this, Qt makes any focused button in a dialog the default for Enter; here only a
  // DefaultPushButton control is made default.
  button->setAutoDefault(false);
  button->setDefault(c.kind == ControlKind::DefaultPushButton);
  return button;
}

QWidget* MakeWidget(const ControlTemplate& c, QWidget* parent, const ButtonFactory& makeButton) {
  switch (c.kind) {
    case ControlKind::Edit: return MakeEdit(c, parent);
    case ControlKind::PushButton:
    // A caller's factory, when given, replaces plain buttons for both push-button kinds, and it
    // receives the already translated template.
    case ControlKind::DefaultPushButton: return makeButton ? makeButton(c, parent) : MakePlainButton(c, parent);
    case ControlKind::CheckBox: return new QCheckBox(QString::fromUtf8(c.text.c_str()), parent);
    case ControlKind::RadioButton: return new QRadioButton(QString::fromUtf8(c.text.c_str()), parent);
    case ControlKind::DropDownList: return new QComboBox(parent);
    case ControlKind::ListView: return new QWidget(parent);  // a place holder the browser takes over
    case ControlKind::Slider: return MakeSlider(c, parent);
    case ControlKind::GroupBox: return MakeGroupBox(c, parent);
    case ControlKind::Label: return MakeLabel(c, parent);
    case ControlKind::Picture:
    case ControlKind::Icon: return MakePicture(c, parent);
    case ControlKind::ProgressBar: return MakeProgressBar(c, parent);
    case ControlKind::EtchedLine: return MakeEtchedLine(c, parent);
  }
  // Reached only for a kind value outside the listed cases; a plain widget is still made, so there
  // is something to place.
  return new QWidget(parent);
}

// A drop-down list's template height includes its open list; closed, it is as tall as the style wants.
QRect PlaceOf(const ControlTemplate& c, const DialogUnits& units, const QWidget* widget) {
  QRect rect = units.Rect(c.x, c.y, c.width, c.height);
  // Only the height changes; x, y and width stay as converted, so the closed box keeps its top
  // edge. The widget must already exist so that its size hint can be asked.
  if (c.kind == ControlKind::DropDownList) rect.setHeight(widget->sizeHint().height());
  return rect;
}

// Labels and GroupFrame boxes refuse focus (GroupFrame sets NoFocus), so they are passed over as
// buddies.
bool AcceptsFocus(const QWidget* widget) { return widget->focusPolicy() != Qt::NoFocus; }

// A label whose text has a '&' mnemonic takes as its buddy the first later widget in template
// order that accepts focus, skipping other labels, frames and the list-view placeholder; hidden
// widgets still count. A label with no focusable widget after it gets no buddy.
void SetBuddies(const std::vector<QWidget*>& ordered) {
  for (std::size_t i = 0; i < ordered.size(); ++i) {
    auto* label = qobject_cast<QLabel*>(ordered[i]);
    if (!label || !label->text().contains('&')) continue;
    for (std::size_t j = i + 1; j < ordered.size(); ++j) {
      if (AcceptsFocus(ordered[j])) {
        label->setBuddy(ordered[j]);
        break;
      }
    }
  }
}

// A caption pairs with the control it stands before on its line or right above, a few dialog
// units away at most, as a template lays out a label and its box.
constexpr int kPairingGap = 4;

// Only these three kinds are ever paired with a caption.
bool TakesACaption(ControlKind kind) {
  return kind == ControlKind::Edit || kind == ControlKind::DropDownList || kind == ControlKind::Slider;
}

bool StandsBefore(const ControlTemplate& caption, const ControlTemplate& control) {
  const int captionRight = caption.x + caption.width;
  const int captionBottom = caption.y + caption.height;
  const bool sameLine = control.y < captionBottom && caption.y < control.y + control.height;
  // Same line: the rows overlap and the control's left edge lies within 4 units of the caption's
  // right edge, on either side. For example, a caption at x 7 and width 40 ends at 47, so a
  // control at x 43 to 51 qualifies.
  if (sameLine && control.x >= captionRight - kPairingGap && control.x - captionRight <= kPairingGap) return true;
  const bool sameColumn = std::abs(control.x - caption.x) <= kPairingGap;
  // Right below: the left edges are within 4 units of each other and the control's top is within 4
  // units of the caption's bottom. For example, a caption at y 10 and height 8 ends at 18, so a
  // control at y 14 to 22 qualifies.
  return sameColumn && control.y >= captionBottom - kPairingGap && control.y - captionBottom <= kPairingGap;
}

// A check box or option button before a box names it; a screen reader has nothing else to read.
void NameAfterButton(QWidget* control, const QAbstractButton& button) {
  // An accessible name already set is kept, so the first button that pairs with a control names
  // it; '&' is removed, so "&Size" reads as "Size".
  if (control->accessibleName().isEmpty()) control->setAccessibleName(QString(button.text()).remove('&').trimmed());
}

// Labels, check boxes and option buttons that stand before an edit, a drop-down list or a slider
// name it: a label as its buddy (so that its mnemonic also leads there), a button by its text.
void PairCaptions(const DialogTemplate& dialog, const std::vector<QWidget*>& ordered) {
  // Index i addresses both the template's controls and ordered, which BuildDialog fills with one
  // widget per control in the same order.
  for (std::size_t i = 0; i < dialog.controls.size(); ++i) {
    const ControlTemplate& caption = dialog.controls[i];
    auto* label = qobject_cast<QLabel*>(ordered[i]);
    auto* button = qobject_cast<QAbstractButton*>(ordered[i]);
    // A label that SetBuddies already gave a buddy is skipped, so a mnemonic label keeps its next
    // focusable control.
    const bool namesOthers = (label && !label->buddy()) || caption.kind == ControlKind::CheckBox ||
                             caption.kind == ControlKind::RadioButton;
    if (!namesOthers || caption.text.empty()) continue;
    for (std::size_t j = 0; j < dialog.controls.size(); ++j) {
      // The first control in template order that takes a caption and stands before this one is
      // paired; later candidates are left alone.
      if (!TakesACaption(dialog.controls[j].kind) || !StandsBefore(caption, dialog.controls[j])) continue;
      if (label) {
        label->setBuddy(ordered[j]);
      } else if (button) {
        NameAfterButton(ordered[j], *button);
      }
      break;
    }
  }
}

// A copy of the template whose caption and control texts are the translated ones.
DialogTemplate Translated(const DialogTemplate& dialog) {
  // The work is done on a copy, so the caller's template keeps its source texts, which are the
  // translation keys.
  DialogTemplate translated = dialog;
  translated.caption = TranslatedTemplateText(dialog.id, dialog.caption).toStdString();
  for (ControlTemplate& c : translated.controls) {
    // Kinds that show no text keep it untranslated; toStdString gives UTF-8, which the builders
    // read back with fromUtf8.
    if (ShowsTemplateText(c.kind)) c.text = TranslatedTemplateText(dialog.id, c.text).toStdString();
  }
  return translated;
}

}  // namespace

QString TemplateTextContext(int dialogId) { return QStringLiteral("Dialog%1").arg(dialogId); }

bool ShowsTemplateText(ControlKind kind) {
  switch (kind) {
    case ControlKind::PushButton:
    case ControlKind::DefaultPushButton:
    case ControlKind::CheckBox:
    case ControlKind::RadioButton:
    case ControlKind::GroupBox:
    case ControlKind::Label: return true;
    default: return false;
  }
}

QString TranslatedTemplateText(int dialogId, const std::string& text) {
  // An empty text returns at once, without consulting the translator.
  if (text.empty()) return QString();
  // The context is held in a QByteArray so that its constData stays valid through the translate
  // call.
  const QByteArray context = TemplateTextContext(dialogId).toUtf8();
  return QCoreApplication::translate(context.constData(), text.c_str());
}

QFont DialogFont() {
  QFont font;
  font.setStyleHint(QFont::SansSerif);
  font.setFamily(QFont().defaultFamily());
  font.setPointSize(kDialogPointSize);
  return font;
}

// The character width is the average of the 52 letters and the height the whole-pixel line
// height, as the platform measures a dialog font.
DialogUnits::DialogUnits(const QFont& font) {
  static const QString kLetters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  const QFontMetricsF metrics(font);
  // The advance of the whole 52-letter string is divided by 52, then by 4. For example, 312 pixels
  // gives an average of 6, which is 1.5 pixels per unit.
  xUnit_ = metrics.horizontalAdvance(kLetters) / kLetters.size() / kCharWidthsPerUnit;
  // QFontMetrics rather than QFontMetricsF is used, so the height is in whole pixels; for example,
  // 16 gives 2 pixels per unit.
  yUnit_ = QFontMetrics(font).height() / kCharHeightsPerUnit;
}

// Rounds to the nearest pixel, with halves away from zero: at 1.5 pixels per unit, X(3) is
// lround(4.5), which is 5.
int DialogUnits::X(int units) const { return static_cast<int>(std::lround(units * xUnit_)); }
int DialogUnits::Y(int units) const { return static_cast<int>(std::lround(units * yUnit_)); }

QRect DialogUnits::Rect(int x, int y, int width, int height) const {
  // Edges are converted, not sizes, so that neighbouring controls meet as in the template.
  const QPoint topLeft(X(x), Y(y));
  // For example, at 1.5 pixels per unit a control at x 3 and width 3 spans X(3) = 5 to X(6) = 9, a
  // width of 4, and one starting at x 6 begins at 9 with no gap. Converting the width alone would
  // give 5 and overlap.
  const QPoint bottomRight(X(x + width), Y(y + height));
  return QRect(topLeft, QSize(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y()));
}

// Width and height are converted as lengths; this is used for the window, which has no
// neighbouring edges to meet.
QSize DialogUnits::Size(int width, int height) const { return QSize(X(width), Y(height)); }

QString ControlObjectName(int id) { return QStringLiteral("id%1").arg(id); }

QWidget* BuiltDialog::Control(int id) const {
  // An unknown id gives nullptr, so Get<T> yields nullptr for it just as it does for a widget of
  // another type.
  const auto found = controls.find(id);
  return found == controls.end() ? nullptr : found->second;
}

DialogTemplate LoadDialogTemplate(const QString& resourceName) {
  QFile file(":/dialogs/" + resourceName);
  // qFatal ends the process, so this function only ever returns a parsed template.
  if (!file.open(QIODevice::ReadOnly)) qFatal("missing dialog template %s", qPrintable(resourceName));
  const QByteArray text = file.readAll();
  TemplateError error;
  // The view borrows text's bytes, which outlive the parse call.
  std::optional<DialogTemplate> parsed = ParseDialogTemplate(std::string_view(text.constData(), text.size()), &error);
  if (!parsed) qFatal("dialog template %s, line %d: %s", qPrintable(resourceName), error.line, error.message.c_str());
  return *parsed;
}

BuiltDialog BuildDialog(const DialogTemplate& source, QWidget* window, const ButtonFactory& makeButton) {
  // Translation comes first, so the button factory, widget texts and accessible names all see the
  // translated strings.
  const DialogTemplate dialog = Translated(source);
  const QFont font = DialogFont();
  // The window and each widget get the same font that DialogUnits measures, so converted sizes fit
  // the text they hold.
  window->setFont(font);
  const DialogUnits units(font);
  window->setWindowTitle(QString::fromUtf8(dialog.caption.c_str()));
  const QSize size = units.Size(dialog.width, dialog.height);
  // When resizable, the template size is the minimum; otherwise the window cannot be resized at
  // all.
  const bool resizable = dialog.styles.count("resizable") > 0;
  if (resizable) {
    window->setMinimumSize(size);
    window->resize(size);
  } else {
    window->setFixedSize(size);
  }

  BuiltDialog built;
  // The layout is made only for a resizable window, with the template size as its base, before any
  // control is added to it.
  if (resizable) built.layout = new AnchoredLayout(window, size);
  std::vector<QWidget*> ordered;
  std::vector<QWidget*> frames;
  for (const ControlTemplate& c : dialog.controls) {
    QWidget* widget = MakeWidget(c, window, makeButton);
    widget->setFont(font);
    widget->setGeometry(PlaceOf(c, units, widget));
    if (built.layout) built.layout->Add(widget, AnchorsOf(c));
    // Hidden widgets are still placed, filed and counted when buddies are chosen.
    if (c.Has("hidden")) widget->hide();
    if (c.Has("transparent")) widget->setAutoFillBackground(true);  // covers the frame line it sits on
    // Unnumbered controls go to a list because many share that one id value; numbered ones can be
    // found both by id and by object name.
    if (c.id == kUnnumberedControl) {
      built.unnumbered.push_back(widget);
    } else {
      // A repeated id replaces the earlier map entry; both widgets still exist and bear the same
      // object name.
      built.controls[c.id] = widget;
      widget->setObjectName(ControlObjectName(c.id));
    }
    if (c.kind == ControlKind::GroupBox) frames.push_back(widget);
    // ordered keeps one widget per template control, in template order, which gives the tab order
    // and the index that PairCaptions relies on.
    ordered.push_back(widget);
  }
  // Frames lie beneath the controls they frame, whatever their template order.
  for (QWidget* frame : frames) frame->lower();
  // SetBuddies must run before PairCaptions, which only gives buddies to labels still without one.
  SetBuddies(ordered);
  PairCaptions(dialog, ordered);
  return built;
}

}  // namespace kolvane
