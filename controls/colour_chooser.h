#pragma once
// The colour dialog the colour picker opens: a click on a colour button's main part, or a right
// click on the popup's palette. A chooser is a function so that the main window can route it
// through its own prompts (and tests can answer it without a modal dialog).

#include <functional>
#include <optional>

#include "platform/colour_ref.h"

class QWidget;

namespace kolvane {

// Asks for a colour starting from `start`, owned by `owner`; nullopt when cancelled.
using ColourChooser = std::function<std::optional<ColorRef>(QWidget* owner, ColorRef start)>;

// The desktop's colour dialog (QColorDialog), any colour allowed, its custom colours all white at
// every opening.
std::optional<ColorRef> ChooseColourWithDialog(QWidget* owner, ColorRef start);

}  // namespace kolvane
