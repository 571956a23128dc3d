#pragma once

class QPainter;
class QRectF;

namespace vto {

// How the command palette's panel comes on and goes off stage: off stage it is transparent,
// scaled to 0.97 about the middle of its top edge and 8 higher; in place it is unchanged.
// A progress between 0 (off stage) and 1 (in place) gives the look in between.
struct PaletteIn {
  double opacity = 1;
  double scale = 1;
  double offsetY = 0;

  static PaletteIn at(double progress);
  // Applies the opacity and the transform to the painter, for a panel drawn in `panel`.
  void apply(QPainter &painter, const QRectF &panel) const;
};

} // namespace vto
