/*
 * Asks the window manager for only the title-bar buttons a window can use. SetDialogButtons sets
 * the toolkit's window flags and attaches a MotifHintsWriter built from DialogMotifHints. Each
 * time such a window is shown with a native handle in place, the writer replaces its
 * _MOTIF_WM_HINTS property over the X11 connection; on other platforms it writes nothing.
 */
#include "platform/ui/window_buttons.h"

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace kolvane {

namespace {

constexpr const char* kMotifHintsAtom = "_MOTIF_WM_HINTS";
// Counted in 32-bit items, since the property is written with format 32: the five fields give 5.
constexpr std::uint32_t kMotifHintsLength = sizeof(MotifHints) / sizeof(std::uint32_t);

void WriteMotifHints(QWidget* window, const MotifHints& hints) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->connection()) return;  // another platform: its window manager follows the flags
  xcb_connection_t* connection = x11->connection();
  // Only-if-exists is 0, so the server creates the atom when it does not have it yet.
  const xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(kMotifHintsAtom)), kMotifHintsAtom);
  // Waits for the server and collects no error; a failed reply leaves the window with the
  // toolkit's own hints.
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  if (!reply) return;
  const xcb_atom_t atom = reply->atom;
  std::free(reply);
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()), atom, atom, 32,
                      kMotifHintsLength, &hints);
  xcb_flush(connection);
}

// The toolkit writes its own hints when it creates the native window; a show event comes after
// that and before the window is mapped, which is when the window manager reads them.
class MotifHintsWriter : public QObject {
 public:
  MotifHintsWriter(QWidget* window, const MotifHints& hints) : QObject(window), hints_(hints) {
    window->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* window = static_cast<QWidget*>(watched);
    // Unlike winId, internalWinId never creates a native window, so a window without one is passed
    // over.
    if (event->type() == QEvent::Show && window->internalWinId()) WriteMotifHints(window, hints_);
    // False lets the show event go on to the window.
    return false;
  }

 private:
  MotifHints hints_;
};

}  // namespace

// With CloseBox::None and the defaults, functions is 4 (move) and decorations 10 (border and
// title); offering close makes them 36 and 26.
MotifHints DialogMotifHints(CloseBox closeBox, MinimiseBox minimiseBox, Sizing sizing) {
  MotifHints hints;
  hints.fields = MotifHints::kFunctionsField | MotifHints::kDecorationsField;
  hints.functions = MotifHints::kFunctionMove;
  hints.decorations = MotifHints::kDecorBorder | MotifHints::kDecorTitle;
  if (closeBox == CloseBox::Offered) {
    hints.functions |= MotifHints::kFunctionClose;
    hints.decorations |= MotifHints::kDecorMenu;
  }
  if (minimiseBox == MinimiseBox::Offered) {
    hints.functions |= MotifHints::kFunctionMinimise;
    hints.decorations |= MotifHints::kDecorMinimise;
  }
  if (sizing == Sizing::Resizable) {
    hints.functions |= MotifHints::kFunctionResize | MotifHints::kFunctionMaximise;
    hints.decorations |= MotifHints::kDecorResizeHandle | MotifHints::kDecorMaximise;
  }
  return hints;
}

void SetDialogButtons(QWidget* window, CloseBox closeBox, MinimiseBox minimiseBox, Sizing sizing) {
  const bool minimise = minimiseBox == MinimiseBox::Offered;
  Qt::WindowFlags flags = (minimise ? Qt::Window : Qt::Dialog) | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (closeBox == CloseBox::Offered) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (minimise) flags |= Qt::WindowMinimizeButtonHint;
  if (sizing == Sizing::Resizable) flags |= Qt::WindowMaximizeButtonHint;
  window->setWindowFlags(flags);
  // The writer is parented to the window, which owns and deletes it.
  new MotifHintsWriter(window, DialogMotifHints(closeBox, minimiseBox, sizing));
}

}  // namespace kolvane
