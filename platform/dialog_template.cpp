/*
 * Turns the dialog text format into a DialogTemplate. ParseDialogTemplate reads the text line by
 * line and skips blank and comment lines. It splits each remaining line with SplitWords, gives the
 * one dialog line to ParseDialogLine and every later line to ParseControlLine, which looks the
 * kind word up in KindNames and reads numbers with ToInt. The first malformed line stops the parse
 * and reports its 1-based number, counting blank and comment lines.
 */
#include "platform/dialog_template.h"

#include <charconv>
#include <map>

namespace kolvane {

namespace {

// Kind words must match exactly, case included; the map is built on the first call and shared
// after that.
const std::map<std::string_view, ControlKind>& KindNames() {
  static const std::map<std::string_view, ControlKind> names{
      {"edit", ControlKind::Edit},           {"button", ControlKind::PushButton},
      {"defbutton", ControlKind::DefaultPushButton}, {"checkbox", ControlKind::CheckBox},
      {"radio", ControlKind::RadioButton},   {"dropdown", ControlKind::DropDownList},
      {"listview", ControlKind::ListView},   {"slider", ControlKind::Slider},
      {"groupbox", ControlKind::GroupBox},   {"label", ControlKind::Label},
      {"picture", ControlKind::Picture},     {"icon", ControlKind::Icon},
      {"progress", ControlKind::ProgressBar}, {"etchedline", ControlKind::EtchedLine},
  };
  return names;
}

// Splits a line into words; a quoted text is one word (returned without its quotes).
bool SplitWords(std::string_view line, std::vector<std::string>& words) {
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
      continue;
    }
    std::string word;
    // A doubled quote inside quotes gives one quote, so "a""b" yields a"b. A closing quote ends
    // the word even without a following space, so "ab"cd yields the two words ab and cd.
    if (line[i] == '"') {
      ++i;
      for (;;) {
        if (i >= line.size()) return false;  // unterminated text
        if (line[i] == '"') {
          if (i + 1 < line.size() && line[i + 1] == '"') {
            word += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        word += line[i++];
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
    }
    words.push_back(std::move(word));
  }
  return true;
}

bool ToInt(const std::string& word, int& value) {
  const char* end = word.data() + word.size();
  const auto result = std::from_chars(word.data(), end, value);
  // The end check rejects words like 12x that from_chars would partly read. An empty word, a
  // leading plus or a value out of int range also fail.
  return result.ec == std::errc() && result.ptr == end;
}

bool ParseDialogLine(const std::vector<std::string>& w, DialogTemplate& dialog) {
  if (w.size() < 5 || !ToInt(w[1], dialog.id) || !ToInt(w[2], dialog.width) || !ToInt(w[3], dialog.height)) {
    return false;
  }
  dialog.caption = w[4];
  // Every word after the caption is a style, and repeated styles collapse into one.
  dialog.styles.insert(w.begin() + 5, w.end());
  return true;
}

bool ParseControlLine(const std::vector<std::string>& w, ControlTemplate& control) {
  // The id may be negative, such as kUnnumberedControl's -1, because from_chars accepts a minus
  // sign.
  if (w.size() < 7 || !ToInt(w[0], control.id)) return false;
  const auto kind = KindNames().find(w[1]);
  if (kind == KindNames().end()) return false;
  control.kind = kind->second;
  control.text = w[2];
  if (!ToInt(w[3], control.x) || !ToInt(w[4], control.y) || !ToInt(w[5], control.width) ||
      !ToInt(w[6], control.height)) {
    return false;
  }
  control.styles.insert(w.begin() + 7, w.end());
  return true;
}

}  // namespace

// A linear scan in template order, so the first of several controls sharing an id wins.
const ControlTemplate* DialogTemplate::Find(int controlId) const {
  for (const ControlTemplate& control : controls) {
    if (control.id == controlId) return &control;
  }
  return nullptr;
}

std::optional<DialogTemplate> ParseDialogTemplate(std::string_view text, TemplateError* error) {
  DialogTemplate dialog;
  bool haveDialog = false;
  int lineNumber = 0;
  auto fail = [&](const char* message) -> std::optional<DialogTemplate> {
    if (error) *error = {lineNumber, message};
    return std::nullopt;
  };
  while (!text.empty()) {
    ++lineNumber;
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // A last line without a newline is still read, and a trailing newline adds no empty line.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);

    const std::size_t first = line.find_first_not_of(" \t\r");
    // Only a '#' as the first non-blank character makes a comment line.
    if (first == std::string_view::npos || line[first] == '#') continue;
    std::vector<std::string> words;
    if (!SplitWords(line, words)) return fail("unterminated text");
    // words is never empty here, because the line has a non-blank character, which always starts a
    // word.
    if (words[0] == "dialog") {
      if (haveDialog || !ParseDialogLine(words, dialog)) return fail("bad dialog line");
      haveDialog = true;
      continue;
    }
    if (!haveDialog) return fail("a control before the dialog line");
    ControlTemplate control;
    if (!ParseControlLine(words, control)) return fail("bad control line");
    dialog.controls.push_back(std::move(control));
  }
  // Empty text, or text with only comments, ends here.
  if (!haveDialog) return fail("no dialog line");
  return dialog;
}

}  // namespace kolvane
