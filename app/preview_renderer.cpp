#include "app/preview_renderer.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kolvane {

QRect PreviewPlacement(QSize source, QSize box) {
  const double w0 = std::max(0, source.width()), h0 = std::max(0, source.height());
  const double boxW = box.width(), boxH = box.height();
  double s = 1.0;
  if (w0 > boxW || h0 > boxH) s = 1.0 / std::max(w0 / boxW, h0 / boxH);
  const int w = static_cast<int>(std::ceil(w0 * s));
  const int h = static_cast<int>(std::ceil(h0 * s));
  return QRect((box.width() - w) / 2, (box.height() - h) / 2, w, h);
}

QImage FitImageToBox(const QImage& source, QSize box, const QColor& background) {
  if (box.isEmpty()) return {};
  QImage result(box, QImage::Format_RGB888);
  result.fill(background);
  if (!source.isNull()) {
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(PreviewPlacement(source.size(), box), source);
  }
  return result;
}

QImage ToQImage(const Magick::Image& image) {
  const int width = static_cast<int>(image.columns());
  const int height = static_cast<int>(image.rows());
  QImage pixels(width, height, QImage::Format_RGB32);  // blue, green, red, unused on little-endian
  if (pixels.isNull()) return pixels;
  // Rows of a QImage are 4-byte aligned, so a 32-bit row has no padding and the block is contiguous.
  Magick::Image source(image);
  source.write(0, 0, width, height, "BGRA", Magick::CharPixel, pixels.bits());
  // The fourth byte carries the image's opacity, which the preview does not use.
  auto* pixel = reinterpret_cast<quint32*>(pixels.bits());
  for (qsizetype i = 0, n = qsizetype(width) * height; i < n; ++i) pixel[i] |= 0xFF000000u;
  return pixels;
}

}  // namespace kolvane
