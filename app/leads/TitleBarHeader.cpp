/*
 * Keeps a drag zone stretched over a fixed-height row and lowered beneath its sibling widgets on
 * each resize.
 */
#include "leads/TitleBarHeader.h"

#include "tables/layouts/TitleBarZone.h"

namespace vto {

TitleBarHeader::TitleBarHeader(QWidget *parent) : QWidget(parent) {
  setFixedHeight(headerHeight);
  zone_ = new TitleBarZone(this);
  zone_->lower();
}

void TitleBarHeader::resizeEvent(QResizeEvent *) {
  zone_->setGeometry(rect());
}

} // namespace vto
