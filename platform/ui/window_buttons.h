#pragma once
// The title-bar buttons of the program's windows: a close box only where closing does something,
// minimise only where asked, and maximise (with resizing) only for a window that can be resized.

#include <QtGlobal>

#include <cstdint>

class QWidget;

namespace kolvane {

enum class CloseBox { Offered, None };
enum class MinimiseBox { Offered, None };
enum class Sizing { Fixed, Resizable };

// What the window manager is asked to offer, in the Motif hints that X11 window managers read.
struct MotifHints {
  static constexpr std::uint32_t kFunctionsField = 1, kDecorationsField = 2;
  static constexpr std::uint32_t kFunctionResize = 2, kFunctionMove = 4, kFunctionMinimise = 8,
                                 kFunctionMaximise = 16, kFunctionClose = 32;
  static constexpr std::uint32_t kDecorBorder = 2, kDecorResizeHandle = 4, kDecorTitle = 8, kDecorMenu = 16,
                                 kDecorMinimise = 32, kDecorMaximise = 64;

  std::uint32_t fields = 0;
  std::uint32_t functions = 0;
  std::uint32_t decorations = 0;
  std::uint32_t inputMode = 0;
  std::uint32_t status = 0;
};

// Moving always; closing (and the window menu that offers it) and minimising only when offered;
// resizing and maximising only for a resizable window.
MotifHints DialogMotifHints(CloseBox closeBox, MinimiseBox minimiseBox = MinimiseBox::None,
                            Sizing sizing = Sizing::Fixed);

// Gives `window` a title bar with only the buttons that work; a window that can be minimised is a
// window of its own, the others are dialogs. The toolkit alone cannot ask an X11 window manager for
// a title bar without a close box (a window that offers no function is given all of them), nor
// keep a maximise button off a fixed window, so on X11 the hints are also written to the window
// before it is mapped.
void SetDialogButtons(QWidget* window, CloseBox closeBox, MinimiseBox minimiseBox = MinimiseBox::None,
                      Sizing sizing = Sizing::Fixed);

}  // namespace kolvane
