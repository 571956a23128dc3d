/*
 * Supplies the sidebar's change animation, resolved against the reduced-motion setting at each
 * call, and a fixed near-black ink.
 */
#include "shell/sidebar/SidebarMetrics.h"

#include "design/foundation/ThemeEnvironment.h"

namespace vto {

std::optional<Animation> sidebarmetrics::change() {
  return Motion::resolved(Motion::emphasized(changeSeconds), reduceMotion());
}

QColor sidebarmetrics::updateInk() {
  return QColor::fromRgbF(0.09f, 0.09f, 0.09f);
}

} // namespace vto
