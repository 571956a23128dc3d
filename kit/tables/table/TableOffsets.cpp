/*
 * Tells from successive scroll readings when a list newly reaches its end.
 */
#include "tables/table/TableOffsets.h"

#include "overlays/widgets/ListEnd.h"

namespace vto {

AtBottom::End AtBottom::reading(double offset, double container, double content) {
  return End{offset + container >= content - ListEnd::inView, offset > 0, content};
}

bool AtBottom::reached(const std::optional<End> &old, const End &now, bool enabled,
                       EndState &state) {
  // Stored before the early return, so it follows the scroll even while disabled.
  state.scrolled = now.scrolled;
  if (!now.near || !enabled) {
    return false;
  }
  return !(old && old->near && old->height == now.height);
}

} // namespace vto
