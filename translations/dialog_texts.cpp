// Made from res/dialogs/*.dlg by scripts/update-translations.sh: edit the templates, not this
// file. It only shows lupdate the templates' texts; the window translates them as it builds each
// dialog. It is not compiled.
#include <QtGlobal>

[[maybe_unused]] static const char* const kDialogTexts[] = {
    // about-155.dlg
    //: window title
    QT_TRANSLATE_NOOP("Dialog155", "About Kolvane"),
    //: label, 194 dialog units wide
    QT_TRANSLATE_NOOP("Dialog155", "Kolvane"),
    //: label, 194 dialog units wide
    QT_TRANSLATE_NOOP("Dialog155", "Converts images of many formats into JPEG files: one by one, a whole folder, or a folder with all its sub-folders."),
    //: label, 52 dialog units wide
    QT_TRANSLATE_NOOP("Dialog155", "Product page :"),
    //: label, 52 dialog units wide
    QT_TRANSLATE_NOOP("Dialog155", "Support :"),
    //: button, 50 dialog units wide
    QT_TRANSLATE_NOOP("Dialog155", "OK"),
    // jpeg-settings-236.dlg
    //: window title
    QT_TRANSLATE_NOOP("Dialog236", "JPEG Conversion "),
    //: label, 48 dialog units wide
    QT_TRANSLATE_NOOP("Dialog236", "&Quality"),
    //: label, 70 dialog units wide
    QT_TRANSLATE_NOOP("Dialog236", "Best compression"),
    //: label, 70 dialog units wide
    QT_TRANSLATE_NOOP("Dialog236", "Best quality"),
    //: label, 48 dialog units wide
    QT_TRANSLATE_NOOP("Dialog236", "S&moothing"),
    //: check box, 150 dialog units wide
    QT_TRANSLATE_NOOP("Dialog236", "&Optimize Huffman codes"),
    //: check box, 100 dialog units wide
    QT_TRANSLATE_NOOP("Dialog236", "&Limit file size to"),
    //: label, 20 dialog units wide
    QT_TRANSLATE_NOOP("Dialog236", "kB"),
    //: label, 48 dialog units wide
    QT_TRANSLATE_NOOP("Dialog236", "&Metadata"),
    //: label, 48 dialog units wide
    QT_TRANSLATE_NOOP("Dialog236", "&Format"),
    //: button, 60 dialog units wide
    QT_TRANSLATE_NOOP("Dialog236", "Rese&t All"),
    //: button, 55 dialog units wide
    QT_TRANSLATE_NOOP("Dialog236", "&Ok"),
    //: button, 55 dialog units wide
    QT_TRANSLATE_NOOP("Dialog236", "&Cancel"),
    // main-129.dlg
    //: window title
    QT_TRANSLATE_NOOP("Dialog129", "Kolvane"),
    //: check box, 61 dialog units wide
    QT_TRANSLATE_NOOP("Dialog129", "Resize images"),
    //: check box, 41 dialog units wide
    QT_TRANSLATE_NOOP("Dialog129", "Width :"),
    //: check box, 41 dialog units wide
    QT_TRANSLATE_NOOP("Dialog129", "Height :"),
    //: option button, 41 dialog units wide
    QT_TRANSLATE_NOOP("Dialog129", "Nothing"),
    //: option button, 71 dialog units wide
    QT_TRANSLATE_NOOP("Dialog129", "Crop image to fit :"),
    //: option button, 59 dialog units wide
    QT_TRANSLATE_NOOP("Dialog129", "Stretch image"),
    //: check box, 42 dialog units wide
    QT_TRANSLATE_NOOP("Dialog129", "Sharpen"),
    //: check box, 37 dialog units wide
    QT_TRANSLATE_NOOP("Dialog129", "Border"),
    //: check box, 46 dialog units wide
    QT_TRANSLATE_NOOP("Dialog129", "3d border"),
    //: label, 48 dialog units wide
    QT_TRANSLATE_NOOP("Dialog129", "Background :"),
    //: check box, 46 dialog units wide
    QT_TRANSLATE_NOOP("Dialog129", "Upright"),
    //: check box, 55 dialog units wide
    QT_TRANSLATE_NOOP("Dialog129", "Explore files"),
    //: button, 52 dialog units wide; blanks at its end set it beside the button's picture: a longer text needs fewer
    QT_TRANSLATE_NOOP("Dialog129", "&Help    "),
    //: button, 52 dialog units wide; blanks at its end set it beside the button's picture: a longer text needs fewer
    QT_TRANSLATE_NOOP("Dialog129", "&About   "),
    //: button, 52 dialog units wide; blanks at its end set it beside the button's picture: a longer text needs fewer
    QT_TRANSLATE_NOOP("Dialog129", "&Load   "),
    //: button, 52 dialog units wide; blanks at its end set it beside the button's picture: a longer text needs fewer
    QT_TRANSLATE_NOOP("Dialog129", "&Save    "),
    //: button, 52 dialog units wide; blanks at its end set it beside the button's picture: a longer text needs fewer
    QT_TRANSLATE_NOOP("Dialog129", "&Reset   "),
    //: button, 52 dialog units wide; blanks at its end set it beside the button's picture: a longer text needs fewer
    QT_TRANSLATE_NOOP("Dialog129", "&Exit      "),
    //: button, 86 dialog units wide; blanks at its end set it beside the button's picture: a longer text needs fewer
    QT_TRANSLATE_NOOP("Dialog129", "&JPEG Settings      "),
    //: check box, 96 dialog units wide
    QT_TRANSLATE_NOOP("Dialog129", "Keep folder structure"),
    //: label, 46 dialog units wide
    QT_TRANSLATE_NOOP("Dialog129", "Index digits :"),
    //: check box, 70 dialog units wide
    QT_TRANSLATE_NOOP("Dialog129", "Keep file dates"),
    //: label, 24 dialog units wide
    QT_TRANSLATE_NOOP("Dialog129", "Color :"),
    //: label, 69 dialog units wide
    QT_TRANSLATE_NOOP("Dialog129", "Hue :"),
    //: label, 69 dialog units wide
    QT_TRANSLATE_NOOP("Dialog129", "Saturation :"),
    //: label, 69 dialog units wide
    QT_TRANSLATE_NOOP("Dialog129", "Lightness :"),
    //: group title, 214 dialog units wide
    QT_TRANSLATE_NOOP("Dialog129", "File names"),
    //: label, 32 dialog units wide
    QT_TRANSLATE_NOOP("Dialog129", "Prefix :"),
    //: label, 24 dialog units wide
    QT_TRANSLATE_NOOP("Dialog129", "Name :"),
    //: label, 32 dialog units wide
    QT_TRANSLATE_NOOP("Dialog129", "Suffix :"),
    //: label, 48 dialog units wide
    QT_TRANSLATE_NOOP("Dialog129", "Output Folder"),
    //: group title, 118 dialog units wide
    QT_TRANSLATE_NOOP("Dialog129", "Rotate"),
    //: group title, 444 dialog units wide
    QT_TRANSLATE_NOOP("Dialog129", "Output files"),
    // overwrite-159.dlg
    //: window title
    QT_TRANSLATE_NOOP("Dialog159", "Confirm File Overwrite"),
    //: label, 265 dialog units wide
    QT_TRANSLATE_NOOP("Dialog159", "Would you like to replace the existing file"),
    //: button, 50 dialog units wide
    QT_TRANSLATE_NOOP("Dialog159", "&Yes"),
    //: button, 50 dialog units wide
    QT_TRANSLATE_NOOP("Dialog159", "Yes to &All"),
    //: button, 50 dialog units wide
    QT_TRANSLATE_NOOP("Dialog159", "&No"),
    //: button, 50 dialog units wide
    QT_TRANSLATE_NOOP("Dialog159", "&Cancel"),
    //: label, 237 dialog units wide
    QT_TRANSLATE_NOOP("Dialog159", "Destination folder already contains a file named :"),
    //: button, 50 dialog units wide
    QT_TRANSLATE_NOOP("Dialog159", "No to A&ll"),
    // progress-229.dlg
    //: window title
    QT_TRANSLATE_NOOP("Dialog229", "Kolvane"),
    //: button, 50 dialog units wide
    QT_TRANSLATE_NOOP("Dialog229", "&Cancel"),
    //: label, 22 dialog units wide
    QT_TRANSLATE_NOOP("Dialog229", "From :"),
    //: label, 14 dialog units wide
    QT_TRANSLATE_NOOP("Dialog229", "To :"),
};
