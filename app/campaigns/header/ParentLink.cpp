/*
 * Wraps a brand pill as a child widget, which shows the text and lends its size hint to the
 * control, whose own paint is empty. setParentName updates all that depends on the parent's name
 * in one go.
 */
#include "campaigns/header/ParentLink.h"

#include "design/controls/ControlHooks.h"
#include "design/controls/VtoPill.h"
#include "overlays/menus/TooltipModifier.h"

namespace vto::campaignview {

ParentLink::ParentLink(QWidget *parent) : VtoControl(parent) {
  pill_ = new VtoPill(QString(), BadgeTone::brand, this);
  setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
  setFocusPolicy(Qt::NoFocus);
}

void ParentLink::setParentName(const QString &name) {
  pill_->setText(QStringLiteral("Subsequence of ") + name);
  // No layout holds the pill, so it has to be resized by hand whenever its text changes.
  pill_->resize(pill_->sizeHint());
  vtoTooltip(this, QStringLiteral("Open ") + name, TooltipPlacement::bottom);
  setAccessibleName(pill_->text());
  updateGeometry();
}

QString ParentLink::text() const {
  return pill_->text();
}

QSize ParentLink::sizeHint() const {
  return pill_->sizeHint();
}

void ParentLink::controlStateChanged() {
  applyPointer(this, VtoCursor::link);
}

} // namespace vto::campaignview
