#include <gtest/gtest.h>

#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include "platform/dialog_template.h"
#include "platform/ui/dialog_builder.h"

namespace kolvane {
namespace {

TEST(DialogTemplate, ParsesDialogsAndControls) {
  TemplateError error;
  const auto parsed = ParseDialogTemplate(
      "# comment\n"
      "dialog 7 100 50 \"Say \"\"hi\"\"\" caption\n"
      "1 button \"&Ok\" 5 6 40 14\n"
      "-1 label \"Name :\" 1 2 30 8 right\n",
      &error);
  ASSERT_TRUE(parsed) << error.message;
  EXPECT_EQ(parsed->id, 7);
  EXPECT_EQ(parsed->caption, "Say \"hi\"");
  ASSERT_EQ(parsed->controls.size(), 2u);
  EXPECT_EQ(parsed->controls[0].kind, ControlKind::PushButton);
  EXPECT_EQ(parsed->controls[0].text, "&Ok");
  EXPECT_EQ(parsed->controls[1].id, kUnnumberedControl);
  EXPECT_TRUE(parsed->controls[1].Has("right"));

  for (const char* bad : {"1 button \"x\" 1 2 3 4\n", "dialog 1 2 3 \"x\"\n1 gizmo \"\" 1 2 3 4\n",
                          "dialog 1 2 3 \"x\"\n1 button \"x 1 2 3 4\n", "dialog 1 2 3 \"x\"\n1 button \"\" 1 2 3\n"}) {
    EXPECT_FALSE(ParseDialogTemplate(bad, &error)) << bad;
    EXPECT_GT(error.line, 0);
  }
}

TEST(DialogBuilder, PlacesControlsInDialogUnits) {
  for (const char* name : {"main-129.dlg", "progress-229.dlg", "overwrite-159.dlg", "jpeg-settings-236.dlg"}) {
    const DialogTemplate dialog = LoadDialogTemplate(name);
    EXPECT_FALSE(dialog.controls.empty()) << name;
  }
  const DialogTemplate main = LoadDialogTemplate("main-129.dlg");
  QDialog window;
  const BuiltDialog built = BuildDialog(main, &window);
  const DialogUnits units(DialogFont());
  EXPECT_EQ(window.size(), units.Size(454, 327));
  EXPECT_EQ(window.windowTitle(), "Kolvane");
  QWidget* folder = built.Control(1030);
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(folder->geometry(), units.Rect(54, 6, 282, 13));
  EXPECT_NE(built.Get<QLineEdit>(1027)->alignment() & Qt::AlignRight, 0);
  EXPECT_TRUE(built.Control(1035)->isHidden());
  EXPECT_EQ(built.Get<QGroupBox>(1047)->title(), "File names");
  // A drop-down list is as tall as a closed one, not as its template with the open list.
  EXPECT_LT(built.Control(1015)->height(), units.Y(55));
  // Every control lies inside the window.
  for (const auto& [id, widget] : built.controls) {
    EXPECT_TRUE(QRect(QPoint(0, 0), window.size()).contains(widget->geometry())) << id;
  }
}

TEST(DialogBuilder, GivesMnemonicLabelsTheirBuddy) {
  const DialogTemplate jpeg = LoadDialogTemplate("jpeg-settings-236.dlg");
  QDialog window;
  const BuiltDialog built = BuildDialog(jpeg, &window);
  QLabel* quality = nullptr;
  for (QWidget* w : built.unnumbered) {
    if (auto* label = qobject_cast<QLabel*>(w); label && label->text() == "&Quality") quality = label;
  }
  ASSERT_NE(quality, nullptr);
  EXPECT_EQ(quality->buddy(), built.Control(1068));
}

// A caption standing right before a box on its line, or right above it, names the box: a label
// as its buddy, a check box or option button by its text. One farther off names nothing.
TEST(DialogBuilder, CaptionsBeforeABoxNameIt) {
  const struct {
    const char* caption;
    const char* box;
    QString name;
  } cases[] = {
      {R"(-1 label "Prefix :" 10 10 30 8)", R"(50 edit "" 10 18 30 12)", "Prefix :"},
      {R"(-1 label "Output Folder" 10 10 30 8)", R"(50 edit "" 41 8 60 12)", "Output Folder"},
      {R"(-1 label "Hue :" 10 10 60 8)", R"(50 slider "" 10 18 60 12)", "Hue :"},
      {R"(-1 label "Name :" 10 10 30 8)", R"(50 dropdown "" 11 18 60 40)", "Name :"},
      {R"(40 checkbox "&Width :" 10 10 40 10)", R"(50 edit "" 10 21 40 12)", "Width :"},
      {R"(40 radio "Crop to fit :" 10 10 60 10)", R"(50 dropdown "" 11 21 60 40)", "Crop to fit :"},
      {R"(-1 label "Far above" 10 10 30 8)", R"(50 edit "" 10 30 30 12)", ""},
      {R"(-1 label "Far left" 10 10 30 8)", R"(50 edit "" 60 10 30 12)", ""},
  };
  for (const auto& c : cases) {
    const std::string text = std::string("dialog 1 120 60 \"Test\"\n") + c.box + "\n" + c.caption + "\n";
    const std::optional<DialogTemplate> dialog = ParseDialogTemplate(text);
    ASSERT_TRUE(dialog) << c.caption;
    QDialog window;
    const BuiltDialog built = BuildDialog(*dialog, &window);
    QWidget* box = built.Control(50);
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(box);
    ASSERT_NE(node, nullptr) << c.caption;
    EXPECT_EQ(node->text(QAccessible::Name), c.name) << c.caption;
    if (auto* label = built.unnumbered.empty() ? nullptr : qobject_cast<QLabel*>(built.unnumbered.front())) {
      EXPECT_EQ(label->buddy(), c.name.isEmpty() ? nullptr : box) << c.caption;
    }
  }
}

// The rows and columns of a group box's own drawing that are frame lines: painted across most of
// the box. Found from the drawing, so that any way of drawing the box is held to the same rule.
struct FrameLines {
  std::vector<int> rows, columns;  // in the box's coordinates
};

FrameLines FindFrameLines(QGroupBox* box) {
  QImage drawn(box->size(), QImage::Format_ARGB32_Premultiplied);
  drawn.fill(Qt::transparent);
  box->render(&drawn, QPoint(), QRegion(), QWidget::RenderFlags());
  constexpr double kLineShare = 0.4;  // a title gap leaves more than this of a top line
  FrameLines lines;
  for (int y = 0; y < drawn.height(); ++y) {
    int painted = 0;
    for (int x = 0; x < drawn.width(); ++x) painted += qAlpha(drawn.pixel(x, y)) > 0;
    if (painted > drawn.width() * kLineShare) lines.rows.push_back(y);
  }
  for (int x = 0; x < drawn.width(); ++x) {
    int painted = 0;
    for (int y = 0; y < drawn.height(); ++y) painted += qAlpha(drawn.pixel(x, y)) > 0;
    if (painted > drawn.height() * kLineShare) lines.columns.push_back(x);
  }
  return lines;
}

// No frame line of a group box may run through a label or a control, in any dialog. A control
// that fills its own background on the top line is the group's title (a check box standing for
// the group) and covers the line where it sits.
TEST(DialogBuilder, NoGroupFrameCrossesAControl) {
  const QStringList templates = QDir(":/dialogs").entryList(QDir::Files);
  ASSERT_GE(templates.size(), 5);
  for (const QString& name : templates) {
    QDialog window;
    BuildDialog(LoadDialogTemplate(name), &window);
    window.show();
    for (QGroupBox* box : window.findChildren<QGroupBox*>()) {
      if (box->isHidden()) continue;
      const FrameLines lines = FindFrameLines(box);
      ASSERT_FALSE(lines.rows.empty()) << name.toStdString() << " " << box->title().toStdString();
      const QRect frame = box->geometry();
      for (QWidget* control : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control == box || control->isHidden() || qobject_cast<QGroupBox*>(control)) continue;
        const QRect place = control->geometry();
        const std::string what = name.toStdString() + ": " + control->objectName().toStdString() + " \"" +
                                 (qobject_cast<QLabel*>(control) ? qobject_cast<QLabel*>(control)->text().toStdString()
                                                                 : std::string()) +
                                 "\" and the frame of \"" + box->title().toStdString() + "\"";
        for (int row : lines.rows) {
          const int y = frame.top() + row;
          const bool crosses = place.top() <= y && y <= place.bottom() && place.right() >= frame.left() &&
                               place.left() <= frame.right();
          const bool coversAsTitle = row <= lines.rows.front() + 2 && control->autoFillBackground();
          EXPECT_FALSE(crosses && !coversAsTitle) << what << ", row " << row;
        }
        for (int column : lines.columns) {
          const int x = frame.left() + column;
          const bool crosses = place.left() <= x && x <= place.right() && place.bottom() >= frame.top() &&
                               place.top() <= frame.bottom();
          EXPECT_FALSE(crosses) << what << ", column " << column;
        }
      }
    }
  }
}

}  // namespace
}  // namespace kolvane
