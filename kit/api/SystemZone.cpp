/*
 * Answers zone lookups from a cache timed by the caller's `now`: calls at 0 s, 0.4 s and 1 s read
 * the id at the first and last.
 */
#include "api/SystemZone.h"

namespace vto {

SystemZone::SystemZone()
    : SystemZone(Sources{[] { return QTimeZone::systemTimeZoneId(); },
                         [] { return QTimeZone::systemTimeZone(); }}) {}

SystemZone::SystemZone(Sources sources) : sources_(std::move(sources)) {}

QTimeZone SystemZone::zone(TimePoint now) {
  if (!zone_ || now - checkedAt_ >= recheck) {
    checkedAt_ = now;
    const QByteArray id = sources_.id();
    if (!zone_ || id != id_) {
      zone_ = sources_.zone();
      id_ = id;
    }
  }
  return *zone_;
}

} // namespace vto
