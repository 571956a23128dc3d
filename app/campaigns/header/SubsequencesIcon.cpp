/*
 * Paints a square icon button whose look depends on two things: the on flag and the hover state
 * kept by VtoControl. setOn repaints only when the flag changes, and a change of control state
 * repaints through controlStateChanged. Clicking does not flip the flag; the owner must call
 * setOn.
 */
#include "campaigns/header/SubsequencesIcon.h"

#include "design/controls/ControlHooks.h"
#include "design/controls/ControlPaint.h"
#include "design/foundation/Icon.h"
#include "design/foundation/Icons.h"
#include "design/foundation/Palette.h"
#include "design/foundation/ThemeEnvironment.h"
#include "design/foundation/Tokens.h"
#include "overlays/menus/TooltipModifier.h"

#include <QPainter>

namespace vto {

namespace {

constexpr int subsequencesSquare = 34;
constexpr double subsequencesGlyph = 15;
constexpr double subsequencesStroke = 2;

} // namespace

SubsequencesIcon::SubsequencesIcon(QWidget *parent) : VtoControl(parent) {
  // The class is final and its size hint reads only constants, so calling the virtual sizeHint
  // from the constructor is well defined.
  setFixedSize(sizeHint());
  setAccessibleName(QStringLiteral("Subsequences"));
  applyPointer(this, VtoCursor::link);
  vtoTooltip(this, QStringLiteral("Subsequences"), TooltipPlacement::bottom);
}

void SubsequencesIcon::setOn(bool on) {
  if (on_ != on) {
    on_ = on;
    update();
  }
}

QSize SubsequencesIcon::sizeHint() const {
  return {subsequencesSquare, subsequencesSquare};
}

void SubsequencesIcon::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF square = QRectF(rect());
  if (on_) {
    ControlPaint::fill(painter, square, Tokens::Radius::rlg,
                       resolved(Palette::textPrimary.withOpacity(0.08), this));
  }
  // Either condition gives the strong ink, but only the on flag gives the backing square, so a
  // hovered button that is off differs from one that is on.
  const ThemedColor ink = on_ || isHovered() ? Palette::textPrimary : Palette::textMuted;
  Icon(QString(Icons::gitBranch), subsequencesGlyph, subsequencesStroke)
      .paint(painter, square, resolved(ink, this));
}

} // namespace vto
