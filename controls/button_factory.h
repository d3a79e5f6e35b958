#pragma once
// The image buttons of the program's dialogs: a ButtonFactory for the dialog builder, and for each
// window the flags, pictures and tooltips its buttons get once it is built.

#include "platform/ui/dialog_builder.h"

class QMenu;

namespace kolvane {

class ImageButton;

// A ButtonFactory (platform/ui/dialog_builder.h): an ImageButton with the template's caption and,
// for a "defbutton", the default-button style; no flags until the window's set-up gives them. A
// button of the style "colour" is a colour button (MakeColourButton) instead.
QWidget* MakeImageButton(const ControlTemplate& control, QWidget* parent);

// The dialog's image button of that id, or null.
ImageButton* ImageButtonOf(const BuiltDialog& dialog, int id);

// Main window (129): the command buttons with their picture strips and tooltips, "...", the four
// view buttons ("Large Icons" latched), and the Convert button with `convertMenu` as its drop-down
// menu. Menu items without data get the Convert commands' ids in order (32772, 32773, 32774), which
// the button reports through menuCommand; their own `triggered` signals work as before.
void SetUpMainWindowButtons(const BuiltDialog& dialog, QMenu* convertMenu);
// Latches the view button of that id and releases the other three.
void LatchViewButton(const BuiltDialog& dialog, int viewButtonId);

void SetUpProgressButtons(const BuiltDialog& dialog);      // 229: Cancel
void SetUpOverwriteButtons(const BuiltDialog& dialog);     // 159: Yes, Yes to All, No, No to All, Cancel
void SetUpJpegSettingsButtons(const BuiltDialog& dialog);  // 236: Ok, Cancel, Reset All
void SetUpAboutButtons(const BuiltDialog& dialog);         // 155: OK

}  // namespace kolvane
