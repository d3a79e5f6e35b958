// Loading bitmaps: palette substitution by colour mode, alpha strips, and the program's own pictures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPalette>

#include <cstdint>
#include <string>
#include <vector>

#include "controls/bitmap_effects.h"
#include "controls/resource_bitmap.h"
#include "platform/ui/system_colours.h"
#include "support/test_support.h"

namespace kolvane {
namespace {

// DibImage stores bytes as blue, green, red, so they are swapped into a ColorRef.
ColorRef ColourAt(const DibImage& image, int x, int y) {
  const std::uint8_t* p = image.Pixel(x, y);
  return MakeColorRef(p[2], p[1], p[0]);
}

// Replaces the application palette for one test.
class ScopedPalette {
 public:
  // Saves the current application palette before replacing it. The destructor puts it back even
  // when a failed assertion ends the test early.
  explicit ScopedPalette(const QPalette& palette) : saved_(QApplication::palette()) {
    QApplication::setPalette(palette);
  }
  ~ScopedPalette() { QApplication::setPalette(saved_); }

 private:
  QPalette saved_;
};

// Sets the four colours in all three groups, so loaders get the same colour whichever group they
// read. Button gives the face, Dark the shadow, Light the highlight and ButtonText the text.
QPalette TestPalette(QColor face, QColor shadow, QColor highlight, QColor text) {
  QPalette palette = QApplication::palette();
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::Button, face);
    palette.setColor(group, QPalette::Dark, shadow);
    palette.setColor(group, QPalette::Light, highlight);
    palette.setColor(group, QPalette::ButtonText, text);
  }
  return palette;
}

// Appends the lowest count bytes of value, least significant first, as BMP headers need; 78 with
// count 4 gives 4E 00 00 00.
void PutLittle(std::string& bytes, std::uint32_t value, int count) {
  for (int i = 0; i < count; ++i) bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// An 8-bit palette BMP, one row of pixels 0, 1, 2 ... n - 1 for the n entries (blue, green, red,
// reserved each), written byte by byte so that the reserved bytes are exactly as given.
std::string PaletteBmp(const std::vector<std::uint8_t>& palette) {
  const int entries = static_cast<int>(palette.size() / 4);
  // Rows are padded to a multiple of four bytes, so six entries give a stride of 8.
  const int stride = (entries + 3) / 4 * 4;
  // Pixel data starts after the 14-byte file header, the 40-byte info header and four bytes per
  // palette entry. Six entries put it at 78 and make the file 86 bytes.
  const int offset = 14 + 40 + 4 * entries;
  std::string bytes = "BM";
  PutLittle(bytes, static_cast<std::uint32_t>(offset + stride), 4);
  PutLittle(bytes, 0, 4);
  PutLittle(bytes, static_cast<std::uint32_t>(offset), 4);
  PutLittle(bytes, 40, 4);
  PutLittle(bytes, static_cast<std::uint32_t>(entries), 4);  // width
  PutLittle(bytes, 1, 4);                                    // height
  PutLittle(bytes, 1, 2);                                    // planes
  PutLittle(bytes, 8, 2);                                    // bits per pixel
  PutLittle(bytes, 0, 4);                                    // no compression
  PutLittle(bytes, static_cast<std::uint32_t>(stride), 4);
  // Horizontal and vertical resolution fields of the info header.
  PutLittle(bytes, 2835, 4);
  PutLittle(bytes, 2835, 4);
  PutLittle(bytes, static_cast<std::uint32_t>(entries), 4);  // colours used
  PutLittle(bytes, 0, 4);
  bytes.append(palette.begin(), palette.end());
  // Pixel i holds palette index i, and the padding bytes are zero.
  for (int i = 0; i < stride; ++i) bytes.push_back(static_cast<char>(i < entries ? i : 0));
  return bytes;
}

// Writes the bytes to a file in the folder and returns that path as a QString for the loaders.
QString Write(const test::TempDir& folder, const std::string& name, const std::string& bytes) {
  test::WriteText(folder / name, bytes);
  return QString::fromStdString((folder / name).string());
}

const std::vector<std::uint8_t> kStandardPalette = {
    0x00, 0x00, 0x00, 0x00,  // 0 black
    0x80, 0x80, 0x80, 0x00,  // 1 grey
    0xC0, 0xC0, 0xC0, 0x00,  // 2 silver
    0xFF, 0xFF, 0xFF, 0x00,  // 3 white
    206,  207,  206,  0x00,  // 4 near silver
    0x00, 0x00, 0x80, 0x00,  // 5 dark red
};

TEST(LoadBitmapFile, ModeOneUsesTheCurrentThreeDColours) {
  test::TempDir folder;
  const QString path = Write(folder, "standard.bmp", PaletteBmp(kStandardPalette));
  const ScopedPalette palette(TestPalette(QColor(10, 20, 30), QColor(40, 50, 60), QColor(70, 80, 90),
                                          QColor(1, 2, 3)));

  // Loaded as stored, index 2 keeps its silver.
  const DibImage stored = LoadBitmapFile(path, 24, ResourceColoursAsStored);
  ASSERT_EQ(GetBitmapSize(stored), (DibSize{6, 1}));
  EXPECT_EQ(ColourAt(stored, 2, 0), MakeColorRef(0xC0, 0xC0, 0xC0));

  // System3D replaces exact black, grey, silver and white with text, shadow, face and highlight.
  // The near-silver and dark red entries are left as they are, so only exact matches are swapped.
  const DibImage themed = LoadBitmapFile(path, 24, ResourceColoursSystem3D);
  ASSERT_FALSE(themed.IsNull());
  EXPECT_EQ(ColourAt(themed, 0, 0), MakeColorRef(1, 2, 3)) << "black: button text";
  EXPECT_EQ(ColourAt(themed, 1, 0), MakeColorRef(40, 50, 60)) << "grey: button shadow";
  EXPECT_EQ(ColourAt(themed, 2, 0), MakeColorRef(10, 20, 30)) << "silver: button face";
  EXPECT_EQ(ColourAt(themed, 3, 0), MakeColorRef(70, 80, 90)) << "white: button highlight";
  EXPECT_EQ(ColourAt(themed, 4, 0), MakeColorRef(206, 207, 206));
  EXPECT_EQ(ColourAt(themed, 5, 0), MakeColorRef(0x80, 0, 0));
}

TEST(LoadBitmapFile, ModeTwoTintsGreysWithTheHighlight) {
  test::TempDir folder;
  const QString path = Write(folder, "standard.bmp", PaletteBmp(kStandardPalette));
  {
    // With a white highlight, tinting changes nothing and the greys come out as stored.
    const ScopedPalette white(TestPalette(Qt::gray, Qt::darkGray, Qt::white, Qt::black));
    const DibImage same = LoadBitmapFile(path, 24, ResourceColoursTintGreys);
    ASSERT_FALSE(same.IsNull());
    EXPECT_EQ(ColourAt(same, 1, 0), MakeColorRef(0x80, 0x80, 0x80)) << "white highlight: greys unchanged";
    EXPECT_EQ(ColourAt(same, 2, 0), MakeColorRef(0xC0, 0xC0, 0xC0));
  }
  const ScopedPalette pink(TestPalette(Qt::gray, Qt::darkGray, QColor(255, 200, 200), Qt::black));
  const DibImage tinted = LoadBitmapFile(path, 24, ResourceColoursTintGreys);
  ASSERT_FALSE(tinted.IsNull());
  // With a pink highlight, the grey gains more red than blue but keeps its lightness, and entries
  // that are not grey stay as they are.
  const ColorRef grey = ColourAt(tinted, 1, 0);
  EXPECT_GT(RedOf(grey), BlueOf(grey)) << "takes the highlight's hue";
  // Lightness is divided by 257, which maps 0x80 * 257 = 32896 back to 0x80, so it is on a 0 to
  // 65535 scale.
  EXPECT_EQ(RgbToHls(grey).lightness / 257, 0x80) << "keeps the grey's lightness";
  EXPECT_EQ(ColourAt(tinted, 4, 0), MakeColorRef(206, 207, 206)) << "not a grey";
  EXPECT_EQ(ColourAt(tinted, 5, 0), MakeColorRef(0x80, 0, 0));
}

TEST(LoadBitmapFile, DepthsAndFailures) {
  test::TempDir folder;
  const QString path = Write(folder, "standard.bmp", PaletteBmp(kStandardPalette));
  // For this 8-bit file a requested depth of 0 gives 24 bits and 32 gives 32, while 16 is refused
  // with a null image.
  EXPECT_EQ(LoadBitmapFile(path, 0, ResourceColoursAsStored).BitsPerPixel(), 24) << "8-bit comes out 24";
  EXPECT_EQ(LoadBitmapFile(path, 32, ResourceColoursAsStored).BitsPerPixel(), 32);
  EXPECT_TRUE(LoadBitmapFile(path, 16, ResourceColoursAsStored).IsNull());
  EXPECT_TRUE(LoadBitmapFile(QString::fromStdString((folder / "missing.bmp").string()), 24, ResourceColoursAsStored)
                  .IsNull());
  // 60 bytes hold the 54 header bytes but only 6 of the 24 palette bytes.
  std::string cut = PaletteBmp(kStandardPalette).substr(0, 60);  // palette runs past the end
  EXPECT_TRUE(LoadBitmapFile(Write(folder, "cut.bmp", cut), 24, ResourceColoursSystem3D).IsNull());
  EXPECT_TRUE(LoadBitmapFile(Write(folder, "text.bmp", "not a bitmap"), 24, ResourceColoursAsStored).IsNull());
  EXPECT_TRUE(LoadResourceBitmap(1, 24, ResourceColoursAsStored).IsNull()) << "no such resource";
}

TEST(LoadAlphaStrip, PictureFromTheLeftHalfAlphaFromTheRight) {
  test::TempDir folder;
  QImage strip(56, 56, QImage::Format_RGB888);
  for (int y = 0; y < 56; ++y)
    for (int x = 0; x < 56; ++x)
      strip.setPixelColor(x, y, x < 28 ? QColor(200, 10 + y, 30) : QColor(0, 0, (x - 28) * 9));
  const std::string path = (folder / "strip.bmp").string();
  ASSERT_TRUE(strip.save(QString::fromStdString(path), "BMP"));

  const DibImage image = LoadAlphaStripFile(QString::fromStdString(path), ResourceColoursAsStored);
  // The result is only the left half, 28 wide, at 32 bits, with alpha taken from the matching
  // column of the right half.
  ASSERT_EQ(GetBitmapSize(image), (DibSize{28, 56}));
  ASSERT_EQ(image.BitsPerPixel(), 32);
  // At (5, 40) green is 10 + 40 = 50.
  EXPECT_EQ(ColourAt(image, 5, 40), MakeColorRef(200, 50, 30));
  EXPECT_EQ(image.Pixel(0, 3)[3], 0);
  // Column 27 takes its alpha from column 55: 27 * 9 = 243.
  EXPECT_EQ(image.Pixel(27, 3)[3], 27 * 9);
  // An id with no such resource gives a null image.
  EXPECT_TRUE(LoadAlphaStrip(1, ResourceColoursAsStored).IsNull());
}

TEST(ProgramPictures, StripsHaveTwoStatesAndSoftMasks) {
  for (int id : {223, 224, 225, 231, 232, 234, 235}) {
    const DibImage strip = LoadAlphaStrip(id, ResourceColoursTintGreys);
    // Each strip is 28 by 56: two 28 by 28 pictures stacked, the upper one normal and the lower
    // one hot.
    ASSERT_EQ(GetBitmapSize(strip), (DibSize{28, 56})) << id;
    int opaque = 0, clear = 0, soft = 0;
    for (int y = 0; y < 56; ++y)
      for (int x = 0; x < 28; ++x) {
        const int alpha = strip.Pixel(x, y)[3];
        (alpha == 255 ? opaque : alpha == 0 ? clear : soft)++;
      }
    // Every strip must have fully opaque, fully clear and partly transparent pixels.
    EXPECT_GT(opaque, 0) << id;
    EXPECT_GT(clear, 0) << id;
    EXPECT_GT(soft, 0) << id << ": antialiased edges";
    // The hot half is the lighter one.
    long normal = 0, hot = 0;
    for (int y = 0; y < 28; ++y)
      for (int x = 0; x < 28; ++x) {
        const std::uint8_t* upper = strip.Pixel(x, y);
        const std::uint8_t* lower = strip.Pixel(x, y + 28);
        // Sums the colour channels of opaque pixels only, comparing the upper half with the same
        // pixel in the lower half.
        if (upper[3] == 255) normal += upper[0] + upper[1] + upper[2];
        if (lower[3] == 255) hot += lower[0] + lower[1] + lower[2];
      }
    EXPECT_GT(hot, normal) << id;
  }
}

TEST(ProgramPictures, ViewBitmapsFollowTheThreeDColours) {
  const ScopedPalette palette(TestPalette(QColor(10, 20, 30), QColor(40, 50, 60), QColor(70, 80, 90),
                                          QColor(1, 2, 3)));
  for (int id : {201, 203, 204, 205}) {
    const DibImage stored = LoadResourceBitmap(id, 24, ResourceColoursAsStored);
    const DibImage themed = LoadResourceBitmap(id, 24, ResourceColoursSystem3D);
    // Each view bitmap is 20 by 17.
    ASSERT_EQ(GetBitmapSize(themed), (DibSize{20, 17})) << id;
    bool sawFace = false, sawShadow = false;
    for (int y = 0; y < 17; ++y)
      for (int x = 0; x < 20; ++x) {
        const ColorRef before = ColourAt(stored, x, y), after = ColourAt(themed, x, y);
        // The test face colour must not occur in the stored picture, so finding it in the themed
        // one proves it was substituted.
        ASSERT_NE(before, MakeColorRef(10, 20, 30)) << id;
        sawFace |= before == MakeColorRef(0xC0, 0xC0, 0xC0) && after == MakeColorRef(10, 20, 30);
        sawShadow |= before == MakeColorRef(0x80, 0x80, 0x80) && after == MakeColorRef(40, 50, 60);
      }
    EXPECT_TRUE(sawFace) << id << ": the background follows the button face";
    EXPECT_TRUE(sawShadow) << id;
    // The top-left pixel is background and must become the face colour.
    EXPECT_EQ(ColourAt(themed, 0, 0), MakeColorRef(10, 20, 30)) << id;
  }
}

TEST(ProgramPictures, BannerAndIcon) {
  // The banner must load at 340 by 130.
  EXPECT_EQ(GetBitmapSize(LoadResourceBitmap(214, 24, ResourceColoursAsStored)), (DibSize{340, 130}));
  const QIcon icon = ProgramIcon();
  ASSERT_FALSE(icon.isNull());
  for (int size : {16, 32, 48, 256}) {
    EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
    // Each size must be offered by ProgramIcon and also exist as a PNG in the Qt resources under
    // the pictures prefix.
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/pictures/128-%1.png").arg(size))) << size;
  }
}

}  // namespace
}  // namespace kolvane
