#include "controls/colour_button.h"

#include <QKeyEvent>
#include <QPointer>

#include "controls/bitmap_effects.h"

namespace kolvane {

namespace {

constexpr ButtonFlags kColourButtonFlags = IBS_NOMENU | IBS_IMAGE | IBS_GRADIENT | IBS_ALWAYSHOT;
static_assert(kColourButtonFlags == 0x30021);

constexpr int kSwatchMargin = 13;           // across, without the drop-down part
constexpr int kSwatchMarginBesideArrow = 25;  // across, with it
constexpr int kSwatchVerticalMargin = 8;
constexpr ColorRef kSwatchFrame = MakeColorRef(64, 64, 64);

}  // namespace

ColourButton::ColourButton(QWidget* parent)
    : ImageButton(parent, kColourButtonFlags), chooser_(ChooseColourWithDialog) {
  UpdateSwatch();
}

void ColourButton::SetColour(ColorRef colour) {
  colour_ = colour;
  UpdateSwatch();
}

void ColourButton::SetColourChooser(ColourChooser chooser) {
  chooser_ = chooser ? std::move(chooser) : ColourChooser(ChooseColourWithDialog);
}

void ColourButton::UpdateSwatch() {
  const int margin = HasFlag(IBS_DROPDOWN) ? kSwatchMarginBesideArrow : kSwatchMargin;
  DibImage swatch = CreateDib24(width() - margin, height() - kSwatchVerticalMargin);
  if (swatch) DrawDibFrame(swatch, GetBitmapRect(swatch), colour_, kSwatchFrame, kSwatchFrame, 1);
  SetPictures(swatch ? std::make_shared<const DibImage>(std::move(swatch)) : nullptr);
}

void ColourButton::OnClick() {
  QPointer<ColourButton> self(this);
  const std::optional<ColorRef> picked = chooser_(this, colour_);
  if (self && picked) TakeChoice(*picked);
}

void ColourButton::TakeChoice(ColorRef colour) {
  SetColour(colour);
  emit colourChosen(colour);
  ImageButton::OnClick();
}

// The swatch follows the button's size: the dialog builder places the button after making it.
void ColourButton::resizeEvent(QResizeEvent* event) {
  ImageButton::resizeEvent(event);
  UpdateSwatch();
}

// QPushButton would report the click at once; the click of this button is the dialog.
void ColourButton::keyReleaseEvent(QKeyEvent* event) {
  const bool clickKey = event->key() == Qt::Key_Space || event->key() == Qt::Key_Select;
  if (clickKey && !event->isAutoRepeat() && isDown()) {
    setDown(false);
    OnClick();
    return;
  }
  ImageButton::keyReleaseEvent(event);
}

}  // namespace kolvane
