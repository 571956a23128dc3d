/*
 * Paints the landing logo into its slot, and draws nothing while no logo is set.
 */
#include "shell/sidebar/SidebarLogoSlot.h"

#include "shell/LandingLogo.h"

#include <QPainter>

namespace vto {

void SidebarLogoSlot::paintEvent(QPaintEvent *) {
  if (landing == nullptr) {
    return;
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  landing->paint(painter);
}

} // namespace vto
