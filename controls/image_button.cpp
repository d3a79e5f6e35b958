/*
 * Sets up ImageButton, holds its flags, pictures, menu and tooltip, and paints it; the pointer
 * handling lives in image_button_input.cpp. Every change of flags or pictures ends in Redraw.
 * paintEvent then gathers the button's state into a ButtonPaintState, composes it into a 24-bit
 * buffer kept between paints, and draws ButtonOutput's result through a QImage view. Latching
 * buttons are made checkable, so toggled reaches FollowLatch, which sets IBS_DOWN. SetFlags in
 * turn calls SyncCheckable, and the cycle stops because each side acts only on a change.
 */
#include "controls/image_button.h"

#include <QFontMetrics>
#include <QMenu>
#include <QPainter>

#include <algorithm>

#include "controls/bitmap_effects.h"
#include "controls/button_painter.h"
#include "controls/button_tooltip.h"
#include "controls/check_mouse_pos_event.h"
#include "controls/dib_qimage.h"
#include "controls/resource_bitmap.h"
#include "platform/ui/dialog_builder.h"
#include "platform/ui/system_colours.h"

namespace kolvane {

namespace {

constexpr int kCaptionCapacity = 1024;  // characters of the caption that are measured
constexpr int kTrueColour = 24;
constexpr ButtonFlags kLatchFlags = IBS_CHECK | IBS_TOGGLE;

// "&x" becomes "x" and "&&" one "&"; a final lone "&" goes.
QString WithoutMnemonics(const QString& text) {
  QString plain;
  plain.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&')) {
      // The '&' is dropped and the next character is kept as it is: "a&&b" gives "a&b", and "ab&"
      // stops here, giving "ab".
      if (++i == text.size()) break;
    }
    plain += text[i];
  }
  return plain;
}

std::shared_ptr<const DibImage> Shared(DibImage image) {
  // A null image becomes an empty pointer, so picture_ != nullptr tells callers whether a bitmap
  // was loaded.
  if (!image) return {};
  return std::make_shared<const DibImage>(std::move(image));
}

}  // namespace

ImageButton::ImageButton(QWidget* parent, ButtonFlags flags) : QPushButton(parent), flags_(flags) {
  // The buffer covers every pixel: nothing is erased beneath it.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Moves arrive without a button held, so hover tracking follows the pointer.
  setMouseTracking(true);
  setCursor(Qt::ArrowCursor);
  setFocusPolicy(Qt::TabFocus);  // a press takes the focus only with IBS_FOCUS
  SyncCheckable();
  connect(this, &QAbstractButton::toggled, this, &ImageButton::FollowLatch);
  // Connects the fade and repeat timers; before this their timeouts do nothing.
  SetUpInput();
}

ImageButton::~ImageButton() = default;

ImageButton* ImageButton::Create(const QString& caption, QWidget* parent, int id, ButtonFlags flags,
                                 const std::optional<DibRect>& place) {
  auto* button = new ImageButton(parent, flags);
  button->SetUpCreated(caption, id, place);
  return button;
}

void ImageButton::SetUpCreated(const QString& caption, int id, const std::optional<DibRect>& place) {
  setText(caption);
  setObjectName(ControlObjectName(id));
  setFocusPolicy(Qt::NoFocus);  // not a tab stop
  if (place) {
    // The edges are inclusive: left 10 and right 19 give a width of 10.
    setGeometry(place->left, place->top, place->right - place->left + 1, place->bottom - place->top + 1);
  } else {
    setGeometry(0, 0, 0, 0);
  }
  doubleClicks_ = false;
  show();
}

bool ImageButton::SetFlags(ButtonFlags mask, bool on) {
  const ButtonFlags old = flags_;
  flags_ = on ? (flags_ | mask) : (flags_ & ~mask);
  if (flags_ == old) return false;
  // Example of the cycle ending: SetFlags(IBS_DOWN, true) calls setChecked(true), whose toggled
  // signal calls SetFlags(IBS_DOWN, true) again; that call finds nothing changed and returns
  // false.
  if ((old ^ flags_) & (kLatchFlags | IBS_DOWN)) SyncCheckable();
  Redraw(true);
  return true;
}

// Buttons that latch are checkable, so that setChecked is their check request and isChecked and
// `toggled` follow IBS_DOWN.
void ImageButton::SyncCheckable() {
  const bool latches = HasFlag(kLatchFlags);
  if (isCheckable() != latches) setCheckable(latches);
  if (latches && isChecked() != HasFlag(IBS_DOWN)) setChecked(HasFlag(IBS_DOWN));
}

void ImageButton::FollowLatch(bool checked) {
  if (HasFlag(kLatchFlags)) SetFlags(IBS_DOWN, checked);
}

bool ImageButton::SetResourceImage(int bitmapId, ButtonFlags extraFlags, ResourceColourMode mode) {
  picture_ = Shared(LoadResourceBitmap(bitmapId, kTrueColour, mode));
  // extraFlags are added before the test below, so an IBS_FADE passed here already gets the grey
  // copy. Without IBS_ALTIMAGE or IBS_FADE the earlier second picture stays.
  flags_ |= extraFlags | IBS_IMAGE;
  if (HasFlag(IBS_ALTIMAGE | IBS_FADE)) {
    second_ = Shared(MakeGreyCopy(LoadResourceBitmap(bitmapId, kTrueColour, ResourceColoursAsStored)));
  }
  SyncCheckable();
  Redraw(true);
  return picture_ != nullptr;
}

bool ImageButton::SetStripImage(int bitmapId, ButtonFlags extraFlags, ResourceColourMode mode) {
  picture_ = Shared(LoadAlphaStrip(bitmapId, mode));
  second_.reset();
  // The flags are assigned directly rather than through SetFlags, so SyncCheckable and Redraw are
  // called explicitly.
  flags_ = (flags_ | extraFlags | IBS_HOTSTRIP | IBS_FADE | IBS_IMAGE) & ~IBS_ALTIMAGE;
  SyncCheckable();
  Redraw(true);
  return picture_ != nullptr;
}

void ImageButton::SetPictures(std::shared_ptr<const DibImage> picture, std::shared_ptr<const DibImage> second) {
  picture_ = std::move(picture);
  second_ = std::move(second);
  Redraw(true);
}

bool ImageButton::SetDropDownMenu(QMenu* menu, QAction* defaultAction) {
  // Cuts the old menu's connections to this button, so its closing or choices no longer reach it.
  if (menu_) menu_->disconnect(this);
  menu_ = menu;
  if (!menu) {
    SetFlags(IBS_DROPDOWN, false);
    SetFlags(IBS_NOMENU, true);
    return false;
  }
  connect(menu, &QMenu::aboutToHide, this, &ImageButton::MenuClosed);
  connect(menu, &QMenu::triggered, this, &ImageButton::MenuChosen);
  if (defaultAction) menu->setDefaultAction(defaultAction);
  SetFlags(IBS_DROPDOWN, true);
  return true;
}

void ImageButton::SetTooltip(const QString& text) {
  tooltipText_ = StoredTooltipText(text);
  setAttribute(Qt::WA_AlwaysShowToolTips);  // also while the window is not active
  // Taken before the tooltip changes, so NameAfterTooltip can tell whether the current accessible
  // name came from the old tooltip.
  const QString nameBefore = NameFromTooltip();
  setToolTip(ShownTooltipText(tooltipText_));
  SetFlags(IBS_TOOLTIP, true);
  NameAfterTooltip(nameBefore);
}

void ImageButton::ClearTooltip() {
  const QString nameBefore = NameFromTooltip();
  tooltipText_.clear();
  setToolTip(QString());
  SetFlags(IBS_TOOLTIP, false);
  NameAfterTooltip(nameBefore);
}

// A caption without a letter or digit ("", "...") tells a screen reader nothing.
QString ImageButton::NameFromTooltip() const {
  const QString caption = text();
  const bool captionSaysNothing =
      std::none_of(caption.begin(), caption.end(), [](QChar c) { return c.isLetterOrNumber(); });
  // An empty caption also counts as saying nothing, since none_of is true for no characters.
  return captionSaysNothing ? toolTip() : QString();
}

// A name given by the owner stays; one the tooltip gave follows it.
void ImageButton::NameAfterTooltip(const QString& nameBefore) {
  // A name the owner set, such as "Save", stays. A name equal to the old tooltip is replaced by
  // the new tooltip, or by an empty name once the caption has a letter.
  if (accessibleName().isEmpty() || accessibleName() == nameBefore) setAccessibleName(NameFromTooltip());
}

int ImageButton::HitTest(int x, int y) const {
  if (x < 0 || y < 0 || x > width() || y > height()) return ButtonPartNone;
  // Example: with a width of 80, x from 69 to 80 is the drop-down part.
  if (HasFlag(IBS_DROPDOWN) && x > width() - kDropDownHitWidth) return ButtonPartDropDown;
  return ButtonPartMain;
}

void ImageButton::Redraw(bool alsoParent) {
  update();
  if (alsoParent && parentWidget()) parentWidget()->update(geometry());
}

QSize ImageButton::GetTextSize() const {
  const QString plain = WithoutMnemonics(text().left(kCaptionCapacity));
  const QFontMetrics metrics(font());
  return QSize(metrics.horizontalAdvance(plain), metrics.height());
}

void ImageButton::SetHoverAndPressed(int hover, int pressed) {
  hover_ = hover;
  pressed_ = pressed;
  Redraw();
}

DibSize ImageButton::BufferSize() const {
  // A vertical button is composed upright into a buffer with width and height swapped: a 30 x 100
  // button uses a 100 x 30 buffer.
  return HasFlag(IBS_VERTICAL) ? DibSize{height(), width()} : DibSize{width(), height()};
}

ButtonPaintState ImageButton::PaintState() const {
  ButtonPaintState state;
  state.flags = flags_;
  state.hover = hover_;
  state.pressed = pressed_;
  // A push by the keyboard (space held, or a default button's Enter) shows as a press on the main part.
  if (isDown() && pressed_ == ButtonPartNone) state.hover = state.pressed = ButtonPartMain;
  state.fade = fade_;
  state.enabled = isEnabled() || HasFlag(IBS_ALWAYSENABLED);
  state.isDefault = isDefault();
  state.hasFocus = hasFocus();
  state.text = text();
  state.font = font();
  const QSize textSize = GetTextSize();
  state.textSize = {textSize.width(), textSize.height()};
  state.picture = picture_.get();
  state.second = second_.get();
  state.colours = ButtonColours::Current();
  return state;
}

void ImageButton::paintEvent(QPaintEvent*) {
  const DibSize size = BufferSize();
  // The buffer is reallocated only when the button's size changes.
  if (GetBitmapSize(buffer_) != size) buffer_ = CreateDib24(size.width, size.height);
  if (!buffer_) return;
  const ButtonPaintState state = PaintState();
  ComposeButton(buffer_, state);
  DibImage scratch;
  // shown may refer to scratch, which lives only until the end of paintEvent, so it is drawn
  // before returning.
  const DibImage& shown = ButtonOutput(buffer_, state, scratch);
  QPainter painter(this);
  // A turned picture is transparent where the turn left corners uncovered.
  if (shown.BitsPerPixel() == 32) painter.fillRect(rect(), SystemColour(ColourButtonFace));
  // WrapDib shows the pixels without copying them and stays valid only while shown lives.
  painter.drawImage(0, 0, WrapDib(shown));
}

void ImageButton::changeEvent(QEvent* event) {
  QPushButton::changeEvent(event);
  if (event->type() == QEvent::EnabledChange) {
    // A disabled button ignored the pointer, so hover is worked out again from where the pointer
    // now is; CheckMousePos releases the hover if the button is still disabled.
    PostCheckMousePos(this);
    Redraw(true);
  }
}

void ImageButton::focusInEvent(QFocusEvent* event) {
  QPushButton::focusInEvent(event);
  // The focus frame and CheckMousePos's hot look depend on hasFocus, so the button is repainted on
  // each focus change.
  Redraw();
}

void ImageButton::focusOutEvent(QFocusEvent* event) {
  QPushButton::focusOutEvent(event);
  Redraw();
}

}  // namespace kolvane
