#pragma once

#include "models/settings/FeatureSwitches.h"

#include <QString>

namespace vto::e2e {

// The feature switches of one seeded workspace: the five pages that can be switched off, all
// on at first, each with its label and a line on what it covers.
class SeededFeatures {
public:
  static SeededFeatures seeded();

  const FeatureSwitches &switches() const { return switches_; }
  // Switches `key`, dated now and signed by the seeded user; false when there is no such key.
  bool set(const QString &key, bool enabled);

private:
  FeatureSwitches switches_;
};

} // namespace vto::e2e
