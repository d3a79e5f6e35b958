#pragma once
// Pictures compiled into the program (res/pictures, resource prefix "/pictures"), loaded as
// DibImages with the palette substitutions of controls/bitmap_effects.h.
//
// A bitmap resource id names the file ":/pictures/<id>.bmp" (a Windows BMP). Palette bitmaps have
// their palette changed by the colour mode before they are converted; true-colour ones are taken as
// they are, whatever the mode.

#include <QIcon>
#include <QString>

#include "controls/bitmap_effects.h"
#include "controls/dib_image.h"

namespace kolvane {

// ":/pictures/<id>.bmp".
QString ResourceBitmapPath(int id);

// The picture converted to `bitsPerPixel` (24 or 32; 0 = as stored, which gives 32 for a 32-bit
// file and 24 for every smaller depth), or none when it is missing or cannot be decoded.
DibImage LoadResourceBitmap(int id, int bitsPerPixel, ResourceColourMode mode);
// The same for a BMP file given by path (a resource path ":/..." or a file on disk).
DibImage LoadBitmapFile(const QString& path, int bitsPerPixel, ResourceColourMode mode);

// A strip whose left half is the picture and whose right half its opacity mask (white opaque):
// a 32-bit image of half the width (width / 2) with the alpha from the mask's blue byte. None when
// the bitmap is missing.
DibImage LoadAlphaStrip(int id, ResourceColourMode mode);
DibImage LoadAlphaStripFile(const QString& path, ResourceColourMode mode);

// The current system colours the substitutions use (platform/ui/system_colours.h).
ThreeDColours CurrentThreeDColours();

// The program icon (resource 128) in all its drawn sizes.
QIcon ProgramIcon();

}  // namespace kolvane
