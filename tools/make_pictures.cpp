// Draws Kolvane's pictures into a folder (res/pictures): the button strips, the view bitmaps, the
// about-box banner and the program icon in its sizes. Run offscreen:
//   QT_QPA_PLATFORM=offscreen kolvane-make-pictures res/pictures
// The results are committed; run this again only to change a picture.
//
// Strips (<id>.bmp, 56 x 56, 24-bit): the left half holds the 28 x 28 picture above its lighter hot
// version, the right half their opacity masks (white opaque, black transparent).
// View bitmaps (<id>.bmp, 20 x 17, 8-bit palette) use only black, grey 808080, silver C0C0C0 and
// white (plus navy for the items), so that loading with the system 3-D colours recolours them;
// silver is the background, which the buttons treat as transparent.

#include <QColor>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTransform>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kCell = 28;            // one picture of a strip
constexpr int kStripSide = 2 * kCell;
// Where a transparent strip pixel's colour does not matter, it is the classic face colour, so a
// loader that ignored the mask would still show something sensible.
const QColor kStripBackground(0xC0, 0xC0, 0xC0);
const char* const kFontFamily = "DejaVu Sans";

using Painter = std::function<void(QPainter&)>;

// ---- Strips -----------------------------------------------------------------------------------

// A picture drawn with antialiasing on a transparent 28 x 28 canvas.
QImage DrawCell(const Painter& draw) {
  QImage cell(kCell, kCell, QImage::Format_ARGB32_Premultiplied);
  cell.fill(Qt::transparent);
  QPainter painter(&cell);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  draw(painter);
  painter.end();
  return cell.convertToFormat(QImage::Format_ARGB32);
}

// The hot version: every colour a quarter of the way to white, with the same opacity.
QImage Lighter(const QImage& cell) {
  QImage hot = cell;
  for (int y = 0; y < hot.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(hot.scanLine(y));
    for (int x = 0; x < hot.width(); ++x) {
      const QRgb p = line[x];
      const auto lift = [](int c) { return c + (255 - c) / 4; };
      line[x] = qRgba(lift(qRed(p)), lift(qGreen(p)), lift(qBlue(p)), qAlpha(p));
    }
  }
  return hot;
}

QImage MakeStrip(const Painter& draw) {
  const QImage normal = DrawCell(draw);
  const QImage hot = Lighter(normal);
  QImage strip(kStripSide, kStripSide, QImage::Format_RGB32);
  for (int half = 0; half < 2; ++half) {
    const QImage& cell = half == 0 ? normal : hot;
    for (int y = 0; y < kCell; ++y) {
      for (int x = 0; x < kCell; ++x) {
        const QRgb p = cell.pixel(x, y);
        const int alpha = qAlpha(p);
        strip.setPixel(x, half * kCell + y, alpha == 0 ? kStripBackground.rgb() : qRgb(qRed(p), qGreen(p), qBlue(p)));
        strip.setPixel(kCell + x, half * kCell + y, qRgb(alpha, alpha, alpha));
      }
    }
  }
  return strip;
}

// A rounded tile with a vertical gradient and a darker rim.
void DrawTile(QPainter& p, QColor light, QColor dark) {
  const QRectF tile(2.5, 2.5, 23, 23);
  QLinearGradient fill(0, 2, 0, 26);
  fill.setColorAt(0, light);
  fill.setColorAt(1, dark);
  p.setPen(QPen(dark.darker(140), 1));
  p.setBrush(fill);
  p.drawRoundedRect(tile, 5, 5);
  // A soft sheen over the upper half.
  QLinearGradient sheen(0, 3, 0, 14);
  sheen.setColorAt(0, QColor(255, 255, 255, 110));
  sheen.setColorAt(1, QColor(255, 255, 255, 0));
  p.setPen(Qt::NoPen);
  p.setBrush(sheen);
  p.drawRoundedRect(QRectF(4, 3.5, 20, 10), 4, 4);
}

const QColor kTileBlueLight(0x6F, 0xA8, 0xF0);
const QColor kTileBlueDark(0x1F, 0x4F, 0xB0);

void DrawInfo(QPainter& p) {
  DrawTile(p, kTileBlueLight, kTileBlueDark);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(14, 8.5), 2.4, 2.4);
  QPainterPath stem;
  stem.addRoundedRect(QRectF(12, 12, 4, 10), 1, 1);
  stem.addRect(QRectF(10.5, 12, 3, 1.8));   // serif at the top left
  stem.addRect(QRectF(10.5, 20.4, 7, 1.8)); // foot
  p.drawPath(stem.simplified());
}

void DrawQuestion(QPainter& p) {
  DrawTile(p, kTileBlueLight, kTileBlueDark);
  QFont font(kFontFamily);
  font.setBold(true);
  font.setPixelSize(20);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRectF(2, 2.5, 24, 23), Qt::AlignCenter, QStringLiteral("?"));
}

void DrawExit(QPainter& p) {
  DrawTile(p, QColor(0xF0, 0x70, 0x60), QColor(0xB0, 0x18, 0x10));
  p.setPen(QPen(Qt::white, 3.6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(9.5, 9.5), QPointF(18.5, 18.5));
  p.drawLine(QPointF(18.5, 9.5), QPointF(9.5, 18.5));
}

// A block arrow pointing down, turned by `degrees` about the cell's centre.
void DrawArrow(QPainter& p, qreal degrees, QColor light, QColor dark) {
  p.translate(14, 14);
  p.rotate(degrees);
  p.translate(-14, -14);
  QPainterPath arrow;
  arrow.moveTo(10, 3);
  arrow.lineTo(18, 3);
  arrow.lineTo(18, 13);
  arrow.lineTo(24, 13);
  arrow.lineTo(14, 24);
  arrow.lineTo(4, 13);
  arrow.lineTo(10, 13);
  arrow.closeSubpath();
  QLinearGradient fill(4, 0, 24, 0);
  fill.setColorAt(0, light);
  fill.setColorAt(1, dark);
  p.setPen(QPen(dark.darker(150), 1.2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  p.setBrush(fill);
  p.drawPath(arrow);
  p.resetTransform();
}

void DrawSave(QPainter& p) {
  DrawArrow(p, 0, QColor(0x70, 0xB8, 0xF8), QColor(0x18, 0x58, 0xC0));
  p.setPen(QPen(QColor(0x50, 0x50, 0x50), 2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(5, 26), QPointF(23, 26));  // the ground it is put down on
}

void DrawLoad(QPainter& p) {
  DrawArrow(p, 180, QColor(0x80, 0xD8, 0x70), QColor(0x20, 0x88, 0x20));
  p.setPen(QPen(QColor(0x50, 0x50, 0x50), 2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(5, 2), QPointF(23, 2));
}

void DrawReset(QPainter& p) {
  constexpr int kRays = 10;
  QRadialGradient glow(14, 14, 13);
  glow.setColorAt(0, QColor(0xFF, 0xD0, 0x40));
  glow.setColorAt(1, QColor(0xE0, 0x70, 0x00));
  p.setPen(QPen(QBrush(glow), 2.4, Qt::SolidLine, Qt::RoundCap));
  for (int i = 0; i < kRays; ++i) {
    const double angle = 2 * M_PI * i / kRays;
    const double c = std::cos(angle), s = std::sin(angle);
    p.drawLine(QPointF(14 + 7.5 * c, 14 + 7.5 * s), QPointF(14 + 12 * c, 14 + 12 * s));
  }
}

void DrawTools(QPainter& p) {
  // Screwdriver from the bottom left to the top right: handle, then shaft.
  p.save();
  p.translate(14, 14);
  p.rotate(-45);
  p.setPen(QPen(QColor(0x40, 0x40, 0x48), 1));
  QLinearGradient metal(0, -2, 0, 2);
  metal.setColorAt(0, QColor(0xF0, 0xF0, 0xF4));
  metal.setColorAt(1, QColor(0x80, 0x80, 0x8C));
  p.setBrush(metal);
  p.drawRect(QRectF(-2, -1.2, 14, 2.4));      // shaft
  p.drawRect(QRectF(11.5, -1.8, 1.5, 3.6));  // blade tip
  QLinearGradient handle(0, -3.5, 0, 3.5);
  handle.setColorAt(0, QColor(0xFF, 0x80, 0x60));
  handle.setColorAt(1, QColor(0xB0, 0x20, 0x10));
  p.setPen(QPen(QColor(0x70, 0x10, 0x08), 1));
  p.setBrush(handle);
  p.drawRoundedRect(QRectF(-13, -3.5, 11.5, 7), 2.5, 2.5);
  p.restore();

  // Wrench from the bottom right to the top left: a bar with an open jaw at the top.
  p.save();
  p.translate(14, 14);
  p.rotate(45);
  QPainterPath bar;
  bar.addRoundedRect(QRectF(-3, -2, 16, 4), 2, 2);
  QPainterPath head;
  head.addEllipse(QPointF(-7, 0), 5.5, 5.5);
  QPainterPath jaw;
  jaw.addRect(QRectF(-14, -2, 7.5, 4));
  const QPainterPath wrench = bar.united(head.subtracted(jaw));
  QLinearGradient steel(0, -5, 0, 5);
  steel.setColorAt(0, QColor(0xE8, 0xE8, 0xF0));
  steel.setColorAt(1, QColor(0x70, 0x74, 0x80));
  p.setPen(QPen(QColor(0x30, 0x30, 0x38), 1));
  p.setBrush(steel);
  p.drawPath(wrench.simplified());
  p.restore();
}

// ---- View bitmaps -----------------------------------------------------------------------------

constexpr int kViewWidth = 20;
constexpr int kViewHeight = 17;

// Letters of the view pictures: '.' silver (background), 'k' black, 'g' grey, 'w' white, 'b' navy.
const std::map<char, QRgb> kViewColours = {
    {'.', qRgb(0xC0, 0xC0, 0xC0)}, {'k', qRgb(0, 0, 0)},       {'g', qRgb(0x80, 0x80, 0x80)},
    {'w', qRgb(0xFF, 0xFF, 0xFF)}, {'b', qRgb(0x00, 0x00, 0x80)},
};

// A window: black outline, navy title bar, white inside with `content` (16 x 11), grey shadow.
std::vector<std::string> ViewWindow(const std::vector<std::string>& content) {
  std::vector<std::string> rows;
  rows.push_back("....................");
  rows.push_back(".kkkkkkkkkkkkkkkkkk.");
  rows.push_back(".kbbbbbbbbbbbbbbbbk.");
  rows.push_back(".kkkkkkkkkkkkkkkkkkg");
  for (const std::string& line : content) rows.push_back(".k" + line + "kg");
  rows.push_back(".kkkkkkkkkkkkkkkkkkg");
  rows.push_back("..gggggggggggggggggg");
  return rows;
}

const std::vector<std::string> kDetails = {
    "gggggggwgggggwgg",
    "wwwwwwwwwwwwwwww",
    "wbbwkkkkkwgggwgg",
    "wwwwwwwwwwwwwwww",
    "wbbwkkkkwwggwwgw",
    "wwwwwwwwwwwwwwww",
    "wbbwkkkkkkwgggwg",
    "wwwwwwwwwwwwwwww",
    "wbbwkkkwwwggwwgg",
    "wwwwwwwwwwwwwwww",
    "wwwwwwwwwwwwwwww",
};
const std::vector<std::string> kLargeIcons = {
    "wwwwwwwwwwwwwwww",
    "wwkkkkkwwkkkkkww",
    "wwkbbbkwwkbbbkww",
    "wwkbbbkwwkbbbkww",
    "wwkkkkkwwkkkkkww",
    "wwwwwwwwwwwwwwww",
    "wkkkkkwwwwkkkkww",
    "wwwwwwwwwwwwwwww",
    "wwkkkkkwwkkkkkww",
    "wwkbbbkwwkbbbkww",
    "wwkbbbkwwkbbbkww",
};
const std::vector<std::string> kSmallIconGrid = {
    "wwwwwwwwwwwwwwww",
    "wbbwkkkkwbbwkkkw",
    "wbbwwwwwwbbwwwww",
    "wwwwwwwwwwwwwwww",
    "wbbwkkkwwbbwkkkk",
    "wbbwwwwwwbbwwwww",
    "wwwwwwwwwwwwwwww",
    "wbbwkkkkwbbwkkkw",
    "wbbwwwwwwbbwwwww",
    "wwwwwwwwwwwwwwww",
    "wwwwwwwwwwwwwwww",
};
const std::vector<std::string> kStaggeredList = {
    "wwwwwwwwwwwwwwww",
    "wbbwkkkkkwwwwwww",
    "wwwwwwwwwwwwwwww",
    "wwwwwbbwkkkkkkww",
    "wwwwwwwwwwwwwwww",
    "wbbwkkkkkkwwwwww",
    "wwwwwwwwwwwwwwww",
    "wwwwwbbwkkkkwwww",
    "wwwwwwwwwwwwwwww",
    "wbbwkkkkkkkwwwww",
    "wwwwwwwwwwwwwwww",
};

QImage MakeView(const std::vector<std::string>& content) {
  const std::vector<std::string> rows = ViewWindow(content);
  QImage image(kViewWidth, kViewHeight, QImage::Format_Indexed8);
  QList<QRgb> table;
  std::map<char, int> indexOf;
  for (const auto& [letter, colour] : kViewColours) {
    indexOf[letter] = static_cast<int>(table.size());
    table.append(colour);
  }
  image.setColorTable(table);
  for (int y = 0; y < kViewHeight; ++y) {
    if (rows[y].size() != kViewWidth) {
      std::fprintf(stderr, "view row %d has %zu columns\n", y, rows[y].size());
      std::exit(1);
    }
    for (int x = 0; x < kViewWidth; ++x) image.setPixel(x, y, static_cast<uint>(indexOf.at(rows[y][x])));
  }
  return image;
}

// ---- Program icon -----------------------------------------------------------------------------

// Drawn on a 256-unit canvas: a photograph (sky, sun, hills) with a JPEG page over its lower right.
void DrawProgramIcon(QPainter& p, int size) {
  p.scale(size / 256.0, size / 256.0);
  // The photograph, slightly turned.
  p.save();
  p.translate(112, 112);
  p.rotate(-8);
  const QRectF photo(-96, -80, 192, 160);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 60));
  p.drawRoundedRect(photo.translated(6, 8), 14, 14);
  p.setBrush(Qt::white);
  p.drawRoundedRect(photo, 14, 14);
  const QRectF picture = photo.adjusted(14, 14, -14, -14);
  QLinearGradient sky(0, picture.top(), 0, picture.bottom());
  sky.setColorAt(0, QColor(0x3A, 0x86, 0xE8));
  sky.setColorAt(1, QColor(0xA8, 0xD8, 0xFF));
  p.setBrush(sky);
  p.drawRect(picture);
  p.setBrush(QColor(0xFF, 0xD2, 0x3C));
  p.drawEllipse(QPointF(picture.left() + 40, picture.top() + 34), 18, 18);
  QPainterPath hills;
  hills.moveTo(picture.left(), picture.bottom());
  hills.lineTo(picture.left(), picture.bottom() - 40);
  hills.quadTo(picture.left() + 50, picture.bottom() - 95, picture.left() + 100, picture.bottom() - 45);
  hills.quadTo(picture.left() + 130, picture.bottom() - 75, picture.right(), picture.bottom() - 50);
  hills.lineTo(picture.right(), picture.bottom());
  hills.closeSubpath();
  p.setBrush(QColor(0x2E, 0x9E, 0x40));
  p.drawPath(hills);
  p.restore();

  // The JPEG page with a folded corner and a red band.
  QPainterPath page;
  page.moveTo(140, 112);
  page.lineTo(206, 112);
  page.lineTo(236, 142);
  page.lineTo(236, 244);
  page.lineTo(140, 244);
  page.closeSubpath();
  p.setPen(QPen(QColor(0x50, 0x50, 0x58), 5, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  p.setBrush(Qt::white);
  p.drawPath(page);
  QPainterPath fold;
  fold.moveTo(206, 112);
  fold.lineTo(206, 142);
  fold.lineTo(236, 142);
  p.setBrush(QColor(0xD8, 0xD8, 0xE0));
  p.drawPath(fold);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xD0, 0x20, 0x20));
  p.drawRect(QRectF(143, 168, 90, 44));
  if (size >= 48) {
    QFont font(kFontFamily);
    font.setBold(true);
    font.setPixelSize(34);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(143, 168, 90, 44), Qt::AlignCenter, QStringLiteral("JPG"));
  }
}

QImage MakeIcon(int size) {
  QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
  icon.fill(Qt::transparent);
  QPainter painter(&icon);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  DrawProgramIcon(painter, size);
  painter.end();
  return icon.convertToFormat(QImage::Format_ARGB32);
}

// ---- Banner -----------------------------------------------------------------------------------

constexpr int kBannerWidth = 340;
constexpr int kBannerHeight = 130;
const QColor kBannerBlue(0x12, 0x2A, 0x5C);

// The maker's mark: a rising half sun over a furrowed field.
void DrawMakerMark(QPainter& p, QPointF centre) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xFF, 0xC8, 0x40));
  p.drawPie(QRectF(centre.x() - 11, centre.y() - 11, 22, 22), 0, 180 * 16);
  p.setPen(QPen(QColor(0xFF, 0xC8, 0x40), 2, Qt::SolidLine, Qt::RoundCap));
  for (int i = 0; i < 3; ++i)
    p.drawLine(QPointF(centre.x() - 12 + 3 * i, centre.y() + 4 + 4 * i),
               QPointF(centre.x() + 12 - 3 * i, centre.y() + 4 + 4 * i));
}

// A small photograph, a red arrow and the JPEG page it becomes, in a 100 x 58 area at `origin`.
void DrawConversion(QPainter& p, QPointF origin) {
  p.save();
  p.translate(origin);
  // Photograph.
  p.setPen(QPen(QColor(0x60, 0x60, 0x68), 1));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(0.5, 8.5, 38, 32));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x6A, 0xB0, 0xF0));
  p.drawRect(QRectF(3, 11, 34, 27));
  p.setBrush(QColor(0xFF, 0xD2, 0x3C));
  p.drawEllipse(QPointF(11, 18), 4, 4);
  QPainterPath hill;
  hill.moveTo(3, 38);
  hill.quadTo(15, 20, 26, 32);
  hill.quadTo(31, 27, 37, 30);
  hill.lineTo(37, 38);
  hill.closeSubpath();
  p.setBrush(QColor(0x2E, 0x9E, 0x40));
  p.drawPath(hill);
  // Arrow.
  QPainterPath arrow;
  arrow.moveTo(43, 21);
  arrow.lineTo(54, 21);
  arrow.lineTo(54, 15);
  arrow.lineTo(64, 24.5);
  arrow.lineTo(54, 34);
  arrow.lineTo(54, 28);
  arrow.lineTo(43, 28);
  arrow.closeSubpath();
  p.setBrush(QColor(0xD8, 0x18, 0x18));
  p.drawPath(arrow);
  // JPEG page.
  QPainterPath page;
  page.moveTo(68.5, 2.5);
  page.lineTo(88.5, 2.5);
  page.lineTo(98.5, 12.5);
  page.lineTo(98.5, 48.5);
  page.lineTo(68.5, 48.5);
  page.closeSubpath();
  p.setPen(QPen(QColor(0x50, 0x50, 0x58), 1));
  p.setBrush(Qt::white);
  p.drawPath(page);
  p.drawLine(QPointF(88.5, 2.5), QPointF(88.5, 12.5));
  p.drawLine(QPointF(88.5, 12.5), QPointF(98.5, 12.5));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xD0, 0x20, 0x20));
  p.drawRect(QRectF(69, 22, 29, 11));
  QFont font(kFontFamily);
  font.setBold(true);
  font.setPixelSize(9);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRectF(69, 22, 29, 11), Qt::AlignCenter, QStringLiteral("JPG"));
  p.setPen(QPen(QColor(0xA0, 0xA0, 0xA8), 1));
  for (int i = 0; i < 3; ++i) p.drawLine(QPointF(72, 38.5 + 3 * i), QPointF(95, 38.5 + 3 * i));
  p.restore();
}

QImage MakeBanner() {
  QImage banner(kBannerWidth, kBannerHeight, QImage::Format_RGB32);
  banner.fill(Qt::white);
  QPainter p(&banner);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // Title band with the maker's mark, name and slogan.
  QLinearGradient band(0, 0, kBannerWidth, 0);
  band.setColorAt(0, kBannerBlue);
  band.setColorAt(1, kBannerBlue.lighter(140));
  p.fillRect(QRect(0, 0, kBannerWidth, 36), band);
  DrawMakerMark(p, QPointF(22, 20));
  QFont maker(kFontFamily);
  maker.setBold(true);
  maker.setPixelSize(14);
  p.setFont(maker);
  p.setPen(Qt::white);
  p.drawText(QRectF(42, 0, 140, 36), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Brightfallow"));
  QFont slogan(kFontFamily);
  slogan.setItalic(true);
  slogan.setPixelSize(11);
  p.setFont(slogan);
  p.setPen(QColor(0xC8, 0xD8, 0xF0));
  p.drawText(QRectF(150, 0, 182, 36), Qt::AlignVCenter | Qt::AlignRight,
             QStringLiteral("Good tools for your pictures"));
  // Product name and what it does.
  QFont product(kFontFamily);
  product.setBold(true);
  product.setPixelSize(32);
  p.setFont(product);
  p.setPen(QColor(0x1A, 0x4C, 0xB8));
  p.drawText(QRectF(14, 46, 210, 40), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Kolvane"));
  QFont line(kFontFamily);
  line.setPixelSize(11);
  p.setFont(line);
  p.setPen(QColor(0x30, 0x30, 0x38));
  p.drawText(QRectF(15, 88, 215, 32), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
             QStringLiteral("Converts any images\nto the JPEG format."));
  DrawConversion(p, QPointF(232, 56));
  p.end();
  return banner;
}

bool Save(const QImage& image, const QDir& folder, const QString& name, const char* format) {
  const QString path = folder.filePath(name);
  if (image.save(path, format)) return true;
  std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  if (!folder.exists() && !QDir().mkpath(folder.path())) {
    std::fprintf(stderr, "cannot create %s\n", argv[1]);
    return 1;
  }
  bool ok = true;
  const std::pair<int, Painter> strips[] = {
      {223, DrawInfo}, {224, DrawQuestion}, {225, DrawExit}, {231, DrawSave},
      {232, DrawLoad}, {234, DrawReset},    {235, DrawTools},
  };
  for (const auto& [id, draw] : strips)
    ok &= Save(MakeStrip(draw).convertToFormat(QImage::Format_RGB888), folder, QStringLiteral("%1.bmp").arg(id), "BMP");
  const std::pair<int, const std::vector<std::string>*> views[] = {
      {201, &kDetails}, {203, &kLargeIcons}, {204, &kSmallIconGrid}, {205, &kStaggeredList}};
  for (const auto& [id, content] : views)
    ok &= Save(MakeView(*content), folder, QStringLiteral("%1.bmp").arg(id), "BMP");
  ok &= Save(MakeBanner().convertToFormat(QImage::Format_RGB888), folder, QStringLiteral("214.bmp"), "BMP");
  for (int size : {16, 24, 32, 48, 64, 128, 256})
    ok &= Save(MakeIcon(size), folder, QStringLiteral("icon-%1.png").arg(size), "PNG");
  return ok ? 0 : 1;
}
