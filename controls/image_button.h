#pragma once
// ImageButton: a push button that draws itself whole into an off-screen 24-bit buffer (face with
// soft gradients, 3-D frame, caption, a picture that fades to its hot version under the pointer,
// an optional drop-down part with its menu, focus frame, disabled look) and copies the buffer to
// the screen in one go, so it never flickers. It stays a QPushButton: `clicked` is the click, the
// default-button and mnemonic handling of dialogs and the keyboard (space, Enter) work as for any
// push button.
//
// Mouse input is its own: hover tracking with a fade-in of the hot picture, presses on the main or
// the drop-down part, auto-repeat (IBS_REPEAT), latching (IBS_TOGGLE on clicks, IBS_CHECK through
// setChecked), and a re-check of the pointer after each click. A disabled button ignores the mouse.

#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <memory>
#include <optional>

#include "controls/bitmap_effects.h"
#include "controls/dib_image.h"
#include "controls/image_button_flags.h"

namespace kolvane {

struct ButtonPaintState;

// Pointer columns beyond width - 12 belong to the drop-down part.
inline constexpr int kDropDownHitWidth = 12;

class ImageButton : public QPushButton {
  Q_OBJECT

 public:
  explicit ImageButton(QWidget* parent = nullptr, ButtonFlags flags = 0);
  ~ImageButton() override;

  // A new visible button, child of `parent`, with the caption, the id (its object name "id<id>")
  // and the flags, covering `place` (inclusive edges; zero size without one). Buttons made this way
  // are no tab stops and treat the second press of a double click as a press of its own.
  static ImageButton* Create(const QString& caption, QWidget* parent, int id, ButtonFlags flags,
                              const std::optional<DibRect>& place = std::nullopt);

  ButtonFlags Flags() const { return flags_; }
  // True when any bit of `mask` is set.
  bool HasFlag(ButtonFlags mask) const { return (flags_ & mask) != 0; }
  // Sets or clears the bits; redraws the button (and the parent under it) when they changed.
  // Returns whether they changed.
  bool SetFlags(ButtonFlags mask, bool on);

  // The picture becomes the bitmap converted to 24 bits with the colour mode; the flags gain
  // `extraFlags` and IBS_IMAGE. With IBS_ALTIMAGE or IBS_FADE the second picture is a grey copy of
  // the bitmap as stored. False (no picture) when the bitmap is missing.
  bool SetResourceImage(int bitmapId, ButtonFlags extraFlags, ResourceColourMode mode);
  // The picture becomes the bitmap's alpha strip (normal state above, hot state below); the flags
  // gain `extraFlags`, IBS_HOTSTRIP, IBS_FADE and IBS_IMAGE and lose IBS_ALTIMAGE; no second
  // picture. False (no picture) when the bitmap is missing.
  bool SetStripImage(int bitmapId, ButtonFlags extraFlags, ResourceColourMode mode);
  // Sets the picture and the second picture as they are (either may be none); flags unchanged.
  void SetPictures(std::shared_ptr<const DibImage> picture, std::shared_ptr<const DibImage> second = {});
  const DibImage* Picture() const { return picture_.get(); }

  // The menu the drop-down part opens; the button does not own it. With a menu IBS_DROPDOWN is
  // set, without one IBS_NOMENU. A chosen item reports menuCommand(its data as an int). Returns
  // whether there is a menu.
  bool SetDropDownMenu(QMenu* menu, QAction* defaultAction = nullptr);
  QMenu* DropDownMenu() const { return menu_; }

  // Sets the tooltip text (IBS_TOOLTIP on); the tooltip shows the part after its last line break.
  // A button whose caption has no letter or digit is named by the shown part for screen readers.
  void SetTooltip(const QString& text);
  // No tooltip text (IBS_TOOLTIP off); nothing is shown.
  void ClearTooltip();
  QString TooltipText() const { return tooltipText_; }

  // ButtonPartNone outside (the right and bottom edges x = width, y = height count as inside),
  // ButtonPartDropDown beyond width - 12 with IBS_DROPDOWN, else ButtonPartMain.
  int HitTest(int x, int y) const;
  int HitTest(const QPoint& point) const { return HitTest(point.x(), point.y()); }

  // Repaints the button, and the parent's area under it when asked.
  void Redraw(bool alsoParent = false);

  // The caption's size in the button's font without its mnemonic marks ("&&" counts as one "&").
  QSize GetTextSize() const;

  int Hover() const { return hover_; }
  int Pressed() const { return pressed_; }
  int FadeLevel() const { return fade_; }

  // Auto-repeat timing: the keyboard's repeat delay and interval, in milliseconds.
  static int RepeatDelayMs();
  static int RepeatIntervalMs();

 signals:
  // A drop-down menu item was chosen; the id is the action's data.
  void menuCommand(int commandId);

 protected:
  // Reports a click (emits `clicked`). Derived buttons act first, then call this.
  virtual void OnClick();
  // Opens the drop-down menu under the button; hover and pressed return to none when it closes.
  virtual void OnDropDown();

  // Gives a button made by Create its caption, id and place.
  void SetUpCreated(const QString& caption, int id, const std::optional<DibRect>& place);
  void SetHoverAndPressed(int hover, int pressed);
  // Ends hover tracking: hover and pressed none, fade level 255, repeats stopped.
  void ReleasePointer();

  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  // The keys of a split button open the drop-down menu: Alt+Down, Down, F4, the Menu key and
  // Shift+F10; the menu then takes the keys, so Escape closes only the menu.
  void keyPressEvent(QKeyEvent* event) override;
  // A click never changes the latch by itself: IBS_TOGGLE flips it on mouse clicks, IBS_CHECK only
  // follows setChecked.
  void nextCheckState() override {}

 private:
  QString NameFromTooltip() const;
  void NameAfterTooltip(const QString& nameBefore);
  ButtonPaintState PaintState() const;
  DibSize BufferSize() const;
  void FollowLatch(bool checked);
  void SyncCheckable();

  // Input (image_button_input.cpp).
  void SetUpInput();
  void PointerAt(int part);
  void StartFadeIn();
  void StepFadeIn();
  void FadeOut();
  void PressAt(const QPoint& point);
  void ReleaseAt(const QPoint& point);
  void DoubleClickAt(const QPoint& point);
  void RepeatAfterDelay();
  void RepeatAgain();
  void CheckMousePos();
  void MenuClosed();
  void MenuChosen(QAction* action);
  QPoint MenuPosition() const;

  ButtonFlags flags_;
  std::shared_ptr<const DibImage> picture_;
  std::shared_ptr<const DibImage> second_;
  DibImage buffer_;
  QPointer<QMenu> menu_;
  QString tooltipText_;
  int hover_ = ButtonPartNone;
  int pressed_ = ButtonPartNone;
  int fade_ = 255;
  bool menuOpen_ = false;
  bool doubleClicks_ = true;  // a double click's second press is a double click, not a press
  QTimer fadeTimer_;
  QTimer repeatDelay_;
  QTimer repeatTimer_;
};

}  // namespace kolvane
