#pragma once

#include "design/foundation/Tokens.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QPainter;
class QRectF;

namespace vto {

class VtoControl;

// The ring that shows which control holds the keyboard focus, so that Return and Space act on
// something the user can see: a line in `Palette.focusBorder` along the outside of the
// control's shape, over a soft band in `Palette.focusRing` that reaches a little further out.
//
// As a widget it is drawn around one control, outside the control's rectangle: it sits in the
// nearest ancestor with room for it (never outside a scroll area's viewport, whose content it
// belongs to), above that ancestor's other children, follows the control and the widgets
// between them, lets every click through, and goes away with the control. The control shows it
// only for focus that came from the keyboard.
class FocusRing final : public QWidget {
  Q_OBJECT

public:
  // How far the ring reaches outside the shape it surrounds.
  static constexpr double reach = 3.5;
  // The width of the line along the shape.
  static constexpr double line = 1.5;

  // Draws the ring around the rounded rectangle `shape`, entirely outside it.
  static void paint(QPainter &painter, const QRectF &shape, double radius, ColorScheme scheme);

  explicit FocusRing(VtoControl *target);

  VtoControl *target() const;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

private:
  void attach();
  void follow();

  QPointer<VtoControl> target_;
  // The target and the widgets between it and the ring's parent, whose moves move the ring.
  QList<QPointer<QWidget>> watched_;
};

} // namespace vto
