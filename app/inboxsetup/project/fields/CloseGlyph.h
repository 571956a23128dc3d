#pragma once

#include "design/controls/VtoControl.h"
#include "design/foundation/AnimatedValue.h"

namespace vto {

// A plain button showing the close mark (12 points, in the hint colour) centred in a square of
// `size` points, all of which takes clicks, with the link pointer. The setup field's clear
// button and the domain tile's remove button. It never takes focus from the field beside it.
class CloseGlyph final : public VtoControl {
  Q_OBJECT

public:
  CloseGlyph(double size, const QString &label, QWidget *parent = nullptr);

  // Shows or hides the button with a fade. Going, it takes no clicks while it fades and hides
  // at the end; with motion reduced both are at once.
  void fadeTo(bool shown);
  // How opaque the button draws now.
  double opacity() const { return shown_.value(); }

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  void hideWhenFaded();

  AnimatedValue shown_{1};
  QMetaObject::Connection fading_;
};

// The close mark in a square click target of `size` points.
CloseGlyph *closeGlyph(double size, const QString &label, QWidget *parent = nullptr);

} // namespace vto
