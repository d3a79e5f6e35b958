/*
 * Icons are looked up once and cached by key: FileIcon keys by lowercased extension, FolderIcon by
 * folder kind, and Cached stores each result, adding "|link" to the key for the link variant. A
 * link variant is always made from the plain icon of the same key, which Cached fetches and stores
 * first. WithLinkOverlay then paints the theme's emblem, or a drawn arrow when the theme has none,
 * in the lower left corner.
 */
#include "browser/shell_icons.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>

#include <functional>

#include "platform/ui/byte_text.h"
#include "platform/ui/system_colours.h"

namespace kolvane {

namespace {

constexpr char kLinkEmblem[] = "emblem-symbolic-link";
constexpr char kHomeIcon[] = "user-home";
const QString kLinkKeySuffix = QStringLiteral("|link");

// A path with no dot, or whose last dot lies in a folder name before the last slash, gets the bare
// "file:" key and shares one icon; "a/b.PNG" gives "file:.png".
QString ExtensionKey(const std::string& path) {
  const auto slash = path.rfind('/');
  const auto dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return QStringLiteral("file:");
  return QStringLiteral("file:") + FromBytes(path.substr(dot)).toLower();
}

// A curved arrow on a white tile, for when the icon theme has no link emblem.
void DrawLinkArrow(QPainter& painter, const QRect& tile) {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Qt::white);
  painter.drawRect(QRectF(tile).adjusted(0.5, 0.5, -0.5, -0.5));
  // The arrow fills the tile's inner 60%, leaving a 20% margin on each side; its pen is a sixth of
  // the tile's width, at least 1.
  const QRectF area = QRectF(tile).adjusted(tile.width() * 0.2, tile.height() * 0.2, -tile.width() * 0.2,
                                            -tile.height() * 0.2);
  QPainterPath shaft(area.bottomLeft());
  shaft.quadTo(area.topLeft(), area.topRight());
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(Qt::black, std::max(1.0, tile.width() / 6.0)));
  painter.drawPath(shaft);
  const double head = area.width() * 0.45;
  painter.drawLine(area.topRight(), area.topRight() + QPointF(-head, -head * 0.6));
  painter.drawLine(area.topRight(), area.topRight() + QPointF(-head * 0.6, head));
}

}  // namespace

QIcon ShellIcons::FileIcon(const std::string& path, bool link) {
  return Cached(ExtensionKey(path), link,
                [&] { return provider_.icon(QFileInfo(FromBytes(path))); });
}

QIcon ShellIcons::FolderIcon(FolderKind kind, bool link) {
  switch (kind) {
    case FolderKind::Home:
      return Cached(QStringLiteral("home"), link, [&] {
        // When the theme has no home icon, the plain folder icon is used.
        return QIcon::fromTheme(kHomeIcon, provider_.icon(QAbstractFileIconProvider::Folder));
      });
    case FolderKind::Drive:
      return Cached(QStringLiteral("drive"), link, [&] { return provider_.icon(QAbstractFileIconProvider::Drive); });
    case FolderKind::Folder:
      break;
  }
  return Cached(QStringLiteral("folder"), link, [&] { return provider_.icon(QAbstractFileIconProvider::Folder); });
}

QIcon ShellIcons::Cached(const QString& key, bool link, const std::function<QIcon()>& lookUp) {
  const QString fullKey = link ? key + kLinkKeySuffix : key;
  if (const auto found = icons_.constFind(fullKey); found != icons_.constEnd()) return *found;
  // A link lookup also caches the plain icon, so the provider is asked at most once per key.
  const QIcon icon = link ? WithLinkOverlay(Cached(key, false, lookUp)) : lookUp();
  icons_.insert(fullKey, icon);
  return icon;
}

// The overlay is drawn at the sizes the browser shows: the small and the large icon size.
QIcon ShellIcons::WithLinkOverlay(const QIcon& icon) const {
  const QIcon emblem = QIcon::fromTheme(kLinkEmblem);
  QIcon overlaid;
  for (const int size : {SystemMetric(MetricSmallIconWidth), SystemMetric(MetricIconWidth)}) {
    QPixmap pixmap = icon.pixmap(size, size);
    // A size the icon has no pixmap for still gets the overlay, on a transparent square.
    if (pixmap.isNull()) {
      pixmap = QPixmap(size, size);
      pixmap.fill(Qt::transparent);
    }
    QPainter painter(&pixmap);
    // The tile is half the icon, at least 6 pixels: a 16-pixel icon gets an 8-pixel tile at (0,
    // 8).
    const int tileSize = std::max(6, size / 2);
    const QRect tile(0, size - tileSize, tileSize, tileSize);
    if (emblem.isNull()) DrawLinkArrow(painter, tile);
    else emblem.paint(&painter, tile);
    painter.end();
    overlaid.addPixmap(pixmap);
  }
  return overlaid;
}

}  // namespace kolvane
