#pragma once
// Turning the pipeline's final image into the preview box's picture: exactly the box's size, the
// picture reduced to fit (never enlarged) and centred on the button-face colour.

#include <Magick++.h>

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>

namespace kolvane {

// Where a picture of `source` size is drawn in a box of `box` size: reduced by the larger of the
// two ratios when it does not fit (sides rounded up), centred with an odd leftover pixel on the
// right or at the bottom.
QRect PreviewPlacement(QSize source, QSize box);

// A 24-bit image of the box's size holding `source` placed by PreviewPlacement on `background`.
// A null image when the box is empty.
QImage FitImageToBox(const QImage& source, QSize box, const QColor& background);

// The image's pixels, copied one to one.
QImage ToQImage(const Magick::Image& image);

}  // namespace kolvane
