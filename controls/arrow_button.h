#pragma once
// ArrowButton: the small up or down arrow of a spin box, an ImageButton whose picture is one of
// the shared 3 x 2 arrow glyphs (the up glyph with IBS_UPARROW, else the down glyph).

#include "controls/image_button.h"

namespace kolvane {

class ArrowButton : public ImageButton {
  Q_OBJECT

 public:
  explicit ArrowButton(QWidget* parent = nullptr, ButtonFlags flags = 0);

  // As ImageButton::Create, for an arrow button.
  static ArrowButton* Create(const QString& caption, QWidget* parent, int id, ButtonFlags flags,
                              const std::optional<DibRect>& place = std::nullopt);
};

}  // namespace kolvane
