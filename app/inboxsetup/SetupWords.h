#pragma once

#include "api/BadgeTone.h"

#include <QString>

namespace vto {

struct SetupProject;

// A status word: what a badge says, in which tone, and whether it pulses.
struct SetupWord {
  QString label;
  BadgeTone tone = BadgeTone::neutral;
  bool pulse = false;

  friend bool operator==(const SetupWord &, const SetupWord &) = default;
};

// How a project's last run went: "Not run yet", "Paused", "Running", "N failed", "Stopped" or
// "Complete", the first that holds in that order.
SetupWord lastRunWord(const SetupProject &project);

} // namespace vto
