/*
 * Shows DibImages as QImages over the same pixel memory, and builds DibImages from QImages. The
 * wrappers borrow the DibImage's buffer, so that buffer must stay alive and in place for as long
 * as any QImage made from it is used. DibFromQImage converts to the matching format and copies the
 * pixels into a fresh image.
 */
#include "controls/dib_qimage.h"

#include <QtGlobal>

#include <cstring>

namespace kolvane {

// Format_ARGB32 holds each pixel as one 32-bit number 0xAARRGGBB, which is the bytes blue, green,
// red, alpha only on a little-endian machine.
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "32-bit DibImages are shown as Format_ARGB32");

namespace {

QImage::Format FormatOf(const DibImage& image) {
  // Format_BGR888 keeps the bytes in blue, green, red order, as a 24-bit DibImage stores them.
  return image.BitsPerPixel() == 32 ? QImage::Format_ARGB32 : QImage::Format_BGR888;
}

}  // namespace

QImage WrapDib(DibImage& image) {
  if (image.IsNull()) return {};
  return QImage(image.Bits(), image.Width(), image.Height(), image.Stride(), FormatOf(image));
}

// QImage's const-buffer constructor never writes to the buffer; drawing into this QImage makes it
// detach onto a copy.
QImage WrapDib(const DibImage& image) {
  if (image.IsNull()) return {};
  return QImage(image.Bits(), image.Width(), image.Height(), image.Stride(), FormatOf(image));
}

DibImage DibFromQImage(const QImage& image, int bitsPerPixel) {
  if (image.isNull() || (bitsPerPixel != 24 && bitsPerPixel != 32)) return {};
  const QImage converted = image.convertToFormat(bitsPerPixel == 32 ? QImage::Format_ARGB32
                                                                     : QImage::Format_BGR888);
  if (converted.isNull()) return {};
  DibImage result = DibImage::Create(converted.width(), converted.height(), bitsPerPixel);
  if (result.IsNull()) return {};
  const std::size_t rowBytes = static_cast<std::size_t>(result.Width()) * result.BytesPerPixel();
  // The copy goes row by row because the strides of the two images may differ; only the pixel
  // bytes are copied, so the row padding stays zero.
  for (int y = 0; y < result.Height(); ++y) std::memcpy(result.Row(y), converted.constScanLine(y), rowBytes);
  return result;
}

}  // namespace kolvane
