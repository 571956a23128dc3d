/*
 * Works out a row's phase afresh for each test against a phase, and hashes a filter by its id, so
 * equal filters hash alike.
 */
#include "rampup/RampupFilter.h"

#include "models/rampup/RampupItem.h"

#include <QHashFunctions>

namespace vto {

QString RampupFilter::id() const {
  return phase ? phase->id() : QStringLiteral("all");
}

bool RampupFilter::matches(const RampupItem &item) const {
  if (!phase) {
    return true;
  }
  return !item.isPool() && RampupWords::phase(item) == *phase;
}

size_t qHash(const RampupFilter &filter, size_t seed) {
  return qHash(filter.id(), seed);
}

} // namespace vto
