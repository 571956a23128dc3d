/*
 * Resolves the animation for look changes against the reduce motion setting and paints the box
 * behind a field.
 */
#include "signin/SignInLook.h"

#include "design/controls/ControlPaint.h"
#include "design/foundation/ThemeEnvironment.h"

#include <QPainter>

namespace vto::SignInLook {

std::optional<Animation> lookChange() {
  return Motion::resolved(Motion::standard, reduceMotion());
}

void paintFieldBox(QPainter &painter, const QRectF &rect, double radius, double focus) {
  const auto between = [focus](double rest, double focused) {
    return rest + (focused - rest) * focus;
  };
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // A focus of 0.5 gives a fill of 0.05 and a stroke of 0.175. The fill goes first so the stroke
  // stays on top.
  ControlPaint::fill(painter, rect, radius,
                     white.withOpacity(between(fillRest, fillFocus)).color());
  ControlPaint::strokeInside(painter, rect, radius,
                             white.withOpacity(between(strokeRest, strokeFocus)).color());
  painter.restore();
}

} // namespace vto::SignInLook
