#pragma once

#include "models/rampup/RampupWords.h"

#include <QString>

#include <cstddef>
#include <optional>

namespace vto {

struct RampupItem;

// The phase filter of the ramp-up table: every row, or the rows of one phase. A phase never
// takes a "pool" row, which only warms up the others.
struct RampupFilter {
  // None: every row.
  std::optional<RampupWords::Phase> phase;

  static RampupFilter all() { return {}; }
  static RampupFilter of(RampupWords::Phase phase) { return RampupFilter{phase}; }

  bool isAll() const { return !phase.has_value(); }
  // "all", or the phase's word.
  QString id() const;
  bool matches(const RampupItem &item) const;

  friend bool operator==(const RampupFilter &, const RampupFilter &) = default;
};

size_t qHash(const RampupFilter &filter, size_t seed = 0);

} // namespace vto
