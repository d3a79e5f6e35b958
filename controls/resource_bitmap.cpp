/*
 * Loads Windows BMP pictures from the program's resources or from disk and converts them to
 * DibImages at 24 or 32 bits. ReadLayout parses only enough of the headers to find the palette, so
 * that a palette picture's colours can be replaced in the raw bytes before Qt decodes them. The
 * alpha-strip loaders build on LoadBitmapFile, splitting a double-width picture into picture and
 * mask. The resource-id forms only build the ":/pictures/<id>.bmp" path and pass on.
 */
#include "controls/resource_bitmap.h"

#include <QByteArray>
#include <QFile>
#include <QImage>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

#include "controls/dib_qimage.h"
#include "platform/ui/system_colours.h"

namespace kolvane {
namespace {

// Windows BMP layout: a 14-byte file header, then the information header (40 bytes or longer), then
// the palette of 4-byte entries (blue, green, red, reserved), then the pixel rows.
constexpr int kFileHeaderBytes = 14;
// The smallest information header; a larger size value only moves the palette further on.
constexpr int kInfoHeaderBytes = 40;
constexpr int kBitFieldsCompression = 3;
// A 40-byte header with bit-field compression is followed by three 4-byte masks before any
// palette, so the palette starts at 14 + 40 + 12 = 66.
constexpr int kBitFieldMaskBytes = 12;  // three masks after a 40-byte header with bit fields

// The icon sizes drawn for resource 128 (res/pictures/icon-<size>.png).
constexpr int kIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// Reads the byte at offset + 3 first and shifts each lower byte in after it, so bytes 28 00 00 00
// give 40. The caller must keep offset + 3 inside the array.
std::uint32_t ReadLittle32(const QByteArray& bytes, int offset) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<std::uint8_t>(bytes[offset + i]);
  return value;
}

std::uint16_t ReadLittle16(const QByteArray& bytes, int offset) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[offset]) |
                                    (static_cast<std::uint8_t>(bytes[offset + 1]) << 8));
}

struct BmpLayout {
  int bitsPerPixel = 0;
  int paletteOffset = 0;
  int paletteEntries = 0;
};

// Entries in use: the header's count of used colours when set, else 2, 16 or 256 for 1, 4 or 8
// bits and none for deeper pixels.
int PaletteEntries(int bitsPerPixel, std::uint32_t coloursUsed) {
  // The clamp to 65536 keeps the int conversion positive and the palette size check free of
  // overflow.
  if (coloursUsed != 0) return static_cast<int>(std::min<std::uint32_t>(coloursUsed, 1u << 16));
  switch (bitsPerPixel) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

// The layout of a BMP file, or false when its headers or palette do not fit in the bytes.
bool ReadLayout(const QByteArray& bytes, BmpLayout& layout) {
  // At least 54 bytes are required, so every fixed header field read below, the last ending at
  // byte 49, is in range.
  if (bytes.size() < kFileHeaderBytes + kInfoHeaderBytes || !bytes.startsWith("BM")) return false;
  const std::uint32_t headerBytes = ReadLittle32(bytes, kFileHeaderBytes);
  // Capping the header size at the file size keeps 14 + headerBytes inside an int.
  if (headerBytes < kInfoHeaderBytes || headerBytes > static_cast<std::uint32_t>(bytes.size()))
    return false;
  layout.bitsPerPixel = ReadLittle16(bytes, kFileHeaderBytes + 14);
  const std::uint32_t compression = ReadLittle32(bytes, kFileHeaderBytes + 16);
  layout.paletteOffset = kFileHeaderBytes + static_cast<int>(headerBytes);
  if (headerBytes == kInfoHeaderBytes && compression == kBitFieldsCompression)
    layout.paletteOffset += kBitFieldMaskBytes;
  layout.paletteEntries = PaletteEntries(layout.bitsPerPixel, ReadLittle32(bytes, kFileHeaderBytes + 32));
  // For an 8-bit picture with a 40-byte header and no used-colour count: 54 + 4 × 256 = 1078 bytes
  // must be present.
  return static_cast<long long>(layout.paletteOffset) + 4LL * layout.paletteEntries <= bytes.size();
}

}  // namespace

QString ResourceBitmapPath(int id) { return QStringLiteral(":/pictures/%1.bmp").arg(id); }

ThreeDColours CurrentThreeDColours() {
  return {SystemColourRef(ColourButtonText), SystemColourRef(ColourButtonShadow),
          SystemColourRef(ColourButtonFace), SystemColourRef(ColourButtonHighlight)};
}

DibImage LoadBitmapFile(const QString& path, int bitsPerPixel, ResourceColourMode mode) {
  // Any other requested depth returns an empty image without opening the file.
  if (bitsPerPixel != 0 && bitsPerPixel != 24 && bitsPerPixel != 32) return {};
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QByteArray bytes = file.readAll();
  BmpLayout layout;
  if (!ReadLayout(bytes, layout)) return {};
  // The palette entries are changed in the read bytes before decoding, so the decoded picture
  // already shows the substituted colours.
  if (layout.paletteEntries > 0 && mode != ResourceColoursAsStored) {
    auto* palette = reinterpret_cast<std::uint8_t*>(bytes.data()) + layout.paletteOffset;
    SubstitutePalette(std::span(palette, 4 * static_cast<std::size_t>(layout.paletteEntries)), mode,
                      CurrentThreeDColours());
  }
  const QImage decoded = QImage::fromData(bytes, "BMP");
  if (decoded.isNull()) return {};
  // With 0 requested, a 32-bit file stays 32 and every other depth, an 8-bit one for example,
  // becomes 24.
  const int depth = bitsPerPixel != 0 ? bitsPerPixel : (layout.bitsPerPixel == 32 ? 32 : 24);
  return DibFromQImage(decoded, depth);
}

DibImage LoadResourceBitmap(int id, int bitsPerPixel, ResourceColourMode mode) {
  return LoadBitmapFile(ResourceBitmapPath(id), bitsPerPixel, mode);
}

DibImage LoadAlphaStripFile(const QString& path, ResourceColourMode mode) {
  const DibImage strip = LoadBitmapFile(path, 24, mode);
  if (strip.IsNull()) return {};
  // With an odd width of 9, half is 4: the picture takes columns 0 to 3, the mask 4 to 7, and
  // column 8 is dropped.
  const int half = strip.Width() / 2;
  DibImage picture = CreateDib24(half, strip.Height());
  DibImage mask = CreateDib24(half, strip.Height());
  if (picture.IsNull() || mask.IsNull()) return {};
  BlitDib(picture, 0, 0, strip, {0, 0, half - 1, strip.Height() - 1});
  BlitDib(mask, 0, 0, strip, {half, 0, 2 * half - 1, strip.Height() - 1});
  return CombineWithMask(picture, mask);
}

DibImage LoadAlphaStrip(int id, ResourceColourMode mode) {
  return LoadAlphaStripFile(ResourceBitmapPath(id), mode);
}

QIcon ProgramIcon() {
  QIcon icon;
  for (int size : kIconSizes) icon.addFile(QStringLiteral(":/pictures/128-%1.png").arg(size), QSize(size, size));
  return icon;
}

}  // namespace kolvane
