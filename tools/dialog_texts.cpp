// Writes the texts of dialog templates as QT_TRANSLATE_NOOP entries, for lupdate, which cannot read
// the templates: the window translates each text as it builds its dialog, in the template's
// context. With --check FILE, says whether FILE is what it would write.
//   kolvane-dialog-texts TEMPLATE.dlg...            > translations/dialog_texts.cpp
//   kolvane-dialog-texts --check FILE TEMPLATE.dlg...
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QString>

#include <cstdio>
#include <string_view>
#include <vector>

#include "platform/dialog_template.h"
#include "platform/ui/dialog_builder.h"

namespace {

using kolvane::ControlTemplate;
using kolvane::DialogTemplate;

constexpr const char* kHeader =
    "// Made from res/dialogs/*.dlg by scripts/update-translations.sh: edit the templates, not this\n"
    "// file. It only shows lupdate the templates' texts; the window translates them as it builds each\n"
    "// dialog. It is not compiled.\n"
    "#include <QtGlobal>\n"
    "\n"
    "[[maybe_unused]] static const char* const kDialogTexts[] = {\n";

const char* KindName(kolvane::ControlKind kind) {
  using K = kolvane::ControlKind;
  switch (kind) {
    case K::PushButton:
    case K::DefaultPushButton: return "button";
    case K::CheckBox: return "check box";
    case K::RadioButton: return "option button";
    case K::GroupBox: return "group title";
    default: return "label";
  }
}

QByteArray Quoted(const QString& text) {
  QByteArray quoted = "\"";
  for (const char c : text.toUtf8()) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + '"';
}

bool SaysSomething(const QString& text) {
  for (const QChar c : text) {
    if (c.isLetter()) return true;
  }
  return false;
}

// One entry per text and template; the comment tells the translator where the text stands and
// how wide its control is, as the translation must fit it.
void AddEntries(const QString& fileName, const DialogTemplate& dialog, QByteArray& out) {
  const QByteArray context = Quoted(kolvane::TemplateTextContext(dialog.id));
  QSet<QString> written;
  out += "    // " + fileName.toUtf8() + "\n";
  const auto add = [&](const std::string& text, const QByteArray& where) {
    const QString source = QString::fromUtf8(text.c_str());
    if (!SaysSomething(source) || written.contains(source)) return;
    written.insert(source);
    out += "    //: " + where + "\n";
    out += "    QT_TRANSLATE_NOOP(" + context + ", " + Quoted(source) + "),\n";
  };
  add(dialog.caption, "window title");
  for (const ControlTemplate& c : dialog.controls) {
    if (!kolvane::ShowsTemplateText(c.kind)) continue;
    QByteArray where = QByteArray(KindName(c.kind)) + ", " + QByteArray::number(c.width) + " dialog units wide";
    if (c.text.ends_with(' ')) where += "; blanks at its end set it beside the button's picture: a longer text needs fewer";
    add(c.text, where);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<const char*> templates(argv + 1, argv + argc);
  const char* checked = nullptr;
  if (templates.size() >= 2 && std::string_view(templates[0]) == "--check") {
    checked = templates[1];
    templates.erase(templates.begin(), templates.begin() + 2);
  }
  QByteArray out = kHeader;
  for (const char* path : templates) {
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "cannot read %s\n", path);
      return 2;
    }
    const QByteArray text = file.readAll();
    kolvane::TemplateError error;
    const auto dialog = kolvane::ParseDialogTemplate(std::string_view(text.constData(), text.size()), &error);
    if (!dialog) {
      std::fprintf(stderr, "%s, line %d: %s\n", path, error.line, error.message.c_str());
      return 2;
    }
    AddEntries(QFileInfo(file).fileName(), *dialog, out);
  }
  out += "};\n";
  if (!checked) {
    std::fwrite(out.constData(), 1, out.size(), stdout);
    return 0;
  }
  QFile file(QString::fromLocal8Bit(checked));
  if (file.open(QIODevice::ReadOnly) && file.readAll() == out) return 0;
  std::fprintf(stderr, "%s is not in step with the dialog templates: run scripts/update-translations.sh\n", checked);
  return 1;
}
