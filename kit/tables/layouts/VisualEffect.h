#pragma once

class QPainter;
class QRectF;
class QWidget;

namespace vto {

// The translucent material behind a panel. Within the window it is a blurred copy of what
// lies under the panel (the panel itself and its shadow left out), downscaled and kept until
// the panel's place, what lies under it or the colour scheme changes, under the material's
// tint. Behind the window it is a tint of the surface colour: Linux gives an application no
// blur of what lies behind its window.
class VisualEffect {
public:
  // The one material the app uses: the dark heads-up-display material of glass panels.
  enum class Material { hudWindow };
  enum class Blending { behindWindow, withinWindow };

  // `emphasized` changes only how selections draw on a material; the app draws none on it.
  VisualEffect(Material material, Blending blending, bool emphasized = false)
      : material_(material), blending_(blending), emphasized_(emphasized) {}

  Material material() const { return material_; }
  Blending blending() const { return blending_; }
  bool emphasized() const { return emphasized_; }

  // Paints the material into `shape`, in the coordinates of `panel`, which it stands behind.
  void paint(QPainter &painter, const QRectF &shape, QWidget *panel) const;

  // Gives glass panels their backdrop: the heads-up-display material within the window.
  static void installGlassBackdrop();

private:
  Material material_;
  Blending blending_;
  bool emphasized_;
};

} // namespace vto
