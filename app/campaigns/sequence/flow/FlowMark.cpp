/*
 * Paints an icon in a glass circle of fixed size, whose border and icon colour change while the
 * pointer is over it.
 */
#include "campaigns/sequence/flow/FlowMark.h"

#include "campaigns/sequence/GlassPane.h"

#include "design/foundation/Icon.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "overlays/menus/TooltipModifier.h"

#include <QPainter>

namespace vto {

namespace {

constexpr int markSide = 28;
constexpr double markGlyph = 13;
constexpr double markStroke = 2;

} // namespace

FlowMark::FlowMark(const QString &icon, const QString &tip, QWidget *parent)
    : QWidget(parent), icon_(icon) {
  setFixedSize(sizeHint());
  setAttribute(Qt::WA_Hover);
  // The mark shows no words of its own, so the tooltip's text also serves as its name for
  // assistive tools.
  setAccessibleName(tip);
  vtoTooltip(this, tip, TooltipPlacement::bottom);
}

QSize FlowMark::sizeHint() const {
  return {markSide, markSide};
}

void FlowMark::enterEvent(QEnterEvent *event) {
  hover_ = true;
  update();
  QWidget::enterEvent(event);
}

void FlowMark::leaveEvent(QEvent *event) {
  hover_ = false;
  update();
  QWidget::leaveEvent(event);
}

void FlowMark::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const ColorScheme scheme = schemeFor(this);
  const GlassColors glass{scheme == ColorScheme::dark};
  // Half a pixel in on each side keeps the one-pixel outline inside the widget: in a side of 28
  // the circle runs from 0.5 to 27.5 and is not clipped.
  const QRectF circle = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.setBrush(glass.markFill());
  painter.setPen(QPen(glass.border(hover_ ? GlassColors::State::on : GlassColors::State::rest), 1));
  painter.drawEllipse(circle);
  Icon(icon_, markGlyph, markStroke)
      .paint(painter, QRectF(rect()),
             (hover_ ? Palette::textSecondary : Palette::textMuted).resolved(scheme));
}

} // namespace vto
