/*
 * Gives existing widgets a painted background without subclassing them. An event filter draws the
 * fill or glass when a paint event arrives, then lets the event go on to the widget, whose own
 * content lands on top. Shadows go through `ControlPaint::castShadow` instead, because they reach
 * outside the widget's rectangle. Call either function once per widget: a second call stacks
 * another painter.
 */
#include "design/controls/CardSurface.h"

#include "design/controls/ControlHooks.h"
#include "design/controls/ControlPaint.h"
#include "design/controls/Underlay.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QWidget>

namespace vto {

namespace {

// The glass panel's own light: white at these opacities, and a deep black shadow.
constexpr Rgba white = hex(0xFFFFFF);
constexpr double sheenStart = 0.075;
constexpr double sheenMiddle = 0.02;
constexpr double sheenEnd = 0.035;
constexpr double backdropOpacity = 0.65;
constexpr double edgeOpacity = 0.11;
constexpr double topEdgeOpacity = 0.10;
constexpr ShadowSpec glassShadow{0, 30, 40, {hex(0x000000, 0.5), hex(0x000000, 0.5)}};

// Paints just before the widget paints itself.
class BackgroundPainter final : public QObject {
public:
  using Paint = std::function<void(QPainter &, const QRectF &, QWidget *)>;
  // The widget is the parent and so deletes this object; the update makes the background show
  // without waiting for another repaint.
  BackgroundPainter(QWidget *widget, Paint paint) : QObject(widget), paint_(std::move(paint)) {
    widget->installEventFilter(this);
    widget->update();
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (event->type() == QEvent::Paint) {
      auto *widget = static_cast<QWidget *>(watched);
      // This painter must end with the block, before the widget opens its own: a paint device
      // takes only one active painter at a time.
      QPainter painter(widget);
      painter.setRenderHint(QPainter::Antialiasing);
      paint_(painter, widget->rect(), widget);
    }
    return QObject::eventFilter(watched, event);
  }

private:
  Paint paint_;
};

} // namespace

void CardSurface::paint(QPainter &painter, const QRectF &shape, ColorScheme scheme) const {
  ControlPaint::fill(painter, shape, radius, background.resolved(scheme));
  ControlPaint::strokeInside(painter, shape, radius, border.resolved(scheme));
}

void vtoCardSurface(QWidget *widget, const CardSurface &surface) {
  // The surface is copied into the painter, so later changes to the caller's copy have no effect,
  // while the scheme is read afresh at each paint.
  new BackgroundPainter(widget, [surface](QPainter &painter, const QRectF &shape, QWidget *w) {
    surface.paint(painter, shape, schemeFor(w));
  });
  if (surface.shadow) {
    // A solid fill in both schemes hides the shadow beneath it.
    const bool opaque = surface.background.light.a >= 1 && surface.background.dark.a >= 1;
    // The null function means the shadow has no opacity of its own to follow. `opaque` is settled
    // once for both schemes, so a fill that is translucent in just one of them counts as not
    // opaque.
    ControlPaint::castShadow(
        widget, Tokens::Shadow::sm, [radius = surface.radius](const QSizeF &) { return radius; },
        nullptr, opaque);
  }
}

void vtoGlass(QWidget *widget, double radius) {
  new BackgroundPainter(widget, [radius](QPainter &painter, const QRectF &shape, QWidget *w) {
    const QPainterPath path = ControlPaint::roundedRect(shape, radius);
    // Checked at every paint, so a hook set after the panel was made is still used.
    if (ControlHooks::glassBackdrop) {
      // Saving and restoring keeps the clip and the reduced opacity away from the sheen and edges
      // drawn next.
      painter.save();
      painter.setClipPath(path);
      painter.setOpacity(backdropOpacity);
      ControlHooks::glassBackdrop(painter, shape, radius, w);
      painter.restore();
    }
    QLinearGradient sheen(shape.topLeft(), shape.bottomRight());
    sheen.setColorAt(0, white.withOpacity(sheenStart).color());
    sheen.setColorAt(0.5, white.withOpacity(sheenMiddle).color());
    sheen.setColorAt(1, white.withOpacity(sheenEnd).color());
    painter.fillPath(path, sheen);
    ControlPaint::strokeInside(painter, shape, radius, white.withOpacity(edgeOpacity).color());
    painter.save();
    // Only the top hairline is stroked a second time. White at 0.10 over white at 0.11 covers 1 -
    // 0.90 × 0.89, about 0.20, so that line looks brighter.
    painter.setClipRect(QRectF(shape.left(), shape.top(), shape.width(), Tokens::Size::hairline));
    ControlPaint::strokeInside(painter, shape, radius, white.withOpacity(topEdgeOpacity).color());
    painter.restore();
  });
  ControlPaint::castShadow(widget, glassShadow, [radius](const QSizeF &) { return radius; });
}

} // namespace vto
