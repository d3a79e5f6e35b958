#pragma once
// Builds the widgets of a dialog template into a window, placing them by converting dialog units
// with the dialog font's metrics (x unit = average character width / 4, y unit = height / 8).

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/dialog_template.h"
#include "platform/ui/anchored_layout.h"

namespace kolvane {

// The dialog font: the application's sans-serif font at 8 points.
QFont DialogFont();

class DialogUnits {
 public:
  explicit DialogUnits(const QFont& font);
  int X(int units) const;
  int Y(int units) const;
  QRect Rect(int x, int y, int width, int height) const;
  QSize Size(int width, int height) const;

 private:
  double xUnit_;  // pixels per horizontal dialog unit
  double yUnit_;  // pixels per vertical dialog unit
};

// Makes the widget for a push button; lets the custom-drawn buttons replace the plain ones.
using ButtonFactory = std::function<QWidget*(const ControlTemplate&, QWidget* parent)>;

struct BuiltDialog {
  std::map<int, QWidget*> controls;    // numbered controls by id
  std::vector<QWidget*> unnumbered;    // labels and frames without an id, in template order
  AnchoredLayout* layout = nullptr;    // places the controls as the window resizes, if it can
  QWidget* Control(int id) const;
  template <class T>
  T* Get(int id) const { return qobject_cast<T*>(Control(id)); }
};

// The object name a numbered control gets ("id1057"), so that it can be found in a window.
QString ControlObjectName(int id);

// Template texts are translated as the widgets are built, in a context of their own per template
// ("Dialog129"); lupdate finds them in translations/dialog_texts.cpp, which
// scripts/update-translations.sh makes from the templates.
QString TemplateTextContext(int dialogId);
// Whether a control of this kind shows its template text.
bool ShowsTemplateText(ControlKind kind);
// The text as the window shows it, translated. Texts are translated whole: the blanks after some
// buttons' captions set where caption and picture sit, which a longer translation needs less of.
QString TranslatedTemplateText(int dialogId, const std::string& text);

// Loads a template from the application's resources (":/dialogs/<name>"); aborts with a message
// when the resource is missing or malformed, which is a build fault.
DialogTemplate LoadDialogTemplate(const QString& resourceName);

// Creates the template's controls as children of `window`, gives the window the template's size
// and caption, and returns the controls. The size is fixed; with the dialog style "resizable" it
// is the smallest, and the controls follow the window's size by their anchors (anchored_layout.h).
// Texts are translated before any widget (or `makeButton`) sees them, so that names taken from
// them are in the user's language too. Tab order is the template order; a label whose text has a
// mnemonic gets the next control as its buddy.
BuiltDialog BuildDialog(const DialogTemplate& dialog, QWidget* window, const ButtonFactory& makeButton = {});

}  // namespace kolvane
