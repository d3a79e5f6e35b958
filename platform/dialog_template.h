#pragma once
// Dialog templates as data: each dialog's controls with their ids, kinds, texts, and positions and
// sizes in dialog units. The widgets are built from them by platform/ui/dialog_builder.h.
//
// Text format, one item per line ("#" starts a comment line):
//   dialog <id> <width> <height> "<caption>" [style ...]
//   <control id> <kind> "<text>" <x> <y> <width> <height> [style ...]
// Texts are in double quotes; "" inside a text stands for one quote.

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kolvane {

enum class ControlKind {
  Edit,
  PushButton,
  DefaultPushButton,
  CheckBox,
  RadioButton,
  DropDownList,
  ListView,
  Slider,
  GroupBox,
  Label,
  Picture,
  Icon,
  ProgressBar,
  EtchedLine,
};

// Controls without an id of their own (labels, frames) carry this id.
inline constexpr int kUnnumberedControl = -1;

struct ControlTemplate {
  int id = kUnnumberedControl;
  ControlKind kind = ControlKind::Label;
  std::string text;
  int x = 0, y = 0, width = 0, height = 0;  // dialog units
  std::set<std::string> styles;             // e.g. "hidden", "right", "center", "autohscroll"

  bool Has(std::string_view style) const { return styles.count(std::string(style)) > 0; }
};

struct DialogTemplate {
  int id = 0;
  int width = 0, height = 0;  // dialog units
  std::string caption;
  std::set<std::string> styles;
  std::vector<ControlTemplate> controls;  // in template (and tab) order

  const ControlTemplate* Find(int controlId) const;
};

struct TemplateError {
  int line = 0;
  std::string message;
};

// Parses the text format above. On a malformed line, returns nullopt and fills `error`.
std::optional<DialogTemplate> ParseDialogTemplate(std::string_view text, TemplateError* error = nullptr);

}  // namespace kolvane
