#pragma once
// DibImage and QImage: a DibImage shown to Qt without copying (24-bit as Format_BGR888, 32-bit as
// Format_ARGB32, whose bytes are blue, green, red, alpha on little-endian machines), and a QImage
// turned into a DibImage.

#include <QImage>

#include "controls/dib_image.h"

namespace kolvane {

// A QImage over the image's own pixels: painting on it (QPainter) changes the DibImage. Valid while
// the DibImage lives and is not assigned another image. A null QImage for none.
QImage WrapDib(DibImage& image);
// A read-only view over the pixels (writing to it detaches a copy). Same lifetime rule.
QImage WrapDib(const DibImage& image);

// A copy of `image` as a 24- or 32-bit DibImage (colours converted by Qt, alpha not premultiplied;
// a 24-bit copy drops alpha). None for a null image or another depth.
DibImage DibFromQImage(const QImage& image, int bitsPerPixel);

}  // namespace kolvane
